// The batch queue as a table for the window: one row per job with its
// command line, folder, state and progress. Rows follow the queue through
// its listener, by job id, so a selection stays on its job when the order
// changes.
#pragma once

#include <QAbstractTableModel>
#include <QStringList>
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

  // Dragging rows moves their jobs: the drop puts them, in queue order,
  // before the row dropped on (at the end below the last row). Rows are
  // never removed through the model, so the view's removal of the dragged
  // rows after a move does nothing.
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  Qt::DropActions supportedDropActions() const override { return Qt::MoveAction; }
  QStringList mimeTypes() const override;
  QMimeData* mimeData(const QModelIndexList& indexes) const override;
  bool dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                    const QModelIndex& parent) override;

  std::uint64_t jobAt(int row) const { return rows_.at(static_cast<std::size_t>(row)); }
  int rowOf(std::uint64_t job) const;
  // Moves the jobs, keeping their order, before the row `before` (the end
  // when it is the row count).
  void moveJobs(const std::vector<std::uint64_t>& jobs, int before);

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
