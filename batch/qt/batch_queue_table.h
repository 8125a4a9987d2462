// The batch queue as a table for the window: one row per job with its
// command line, folder, state and progress. Rows follow the queue through
// its listener, by job id, so a selection stays on its job when the order
// changes.
#pragma once

#include <QAbstractTableModel>
#include <cstdint>
#include <vector>

#include "batch/model/batch_queue.h"

namespace batch {

// "waiting", "running on HOST", "done", "failed N", "cancelled".
std::string jobStateText(const BatchJob& job);

class BatchQueueTable final : public QAbstractTableModel {
  Q_OBJECT

 public:
  enum Column { CommandColumn, FolderColumn, StateColumn, ProgressColumn, ColumnCount };

  explicit BatchQueueTable(BatchQueue& queue, QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  std::uint64_t jobAt(int row) const { return rows_.at(static_cast<std::size_t>(row)); }
  int rowOf(std::uint64_t job) const;

 Q_SIGNALS:
  // A job's state, progress or output tail moved on.
  void jobChanged(quint64 job);

 private:
  void queueChanged(const QueueEvent& event);
  void followOrder();

  BatchQueue& queue_;
  std::vector<std::uint64_t> rows_;  // job ids in queue order
};

}  // namespace batch
