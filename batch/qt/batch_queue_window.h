// The batch editor's window, "Zet Batch Editor": the queue's jobs in a
// table, the output tail of the selected job, and the buttons that pause the
// queue, cancel, retry and reorder jobs and copy their command lines. The
// window only binds widgets to the queue and the scheduler; whoever owns
// them drives the scheduler's rounds. The queue keeps its listeners, so it
// must not change once the window is gone.
#pragma once

#include <QMainWindow>
#include <cstdint>
#include <vector>

#include "batch/model/batch_scheduler.h"
#include "batch/qt/batch_queue_table.h"

class QPlainTextEdit;
class QPushButton;
class QTableView;

namespace batch {

class BatchQueueWindow final : public QMainWindow {
  Q_OBJECT

 public:
  BatchQueueWindow(BatchQueue& queue, BatchScheduler& scheduler, QWidget* parent = nullptr);

  // The selected jobs, in queue order.
  std::vector<std::uint64_t> selectedJobs() const;

 private:
  void showPause();
  void showSelectedTail();
  void cancelSelected();
  void retryFailed();
  void moveSelected(int step);
  void copyCommandLines();

  BatchQueue& queue_;
  BatchScheduler& scheduler_;
  BatchQueueTable table_;
  QTableView* view_ = nullptr;
  QPlainTextEdit* tail_ = nullptr;
  QPushButton* pause_ = nullptr;
};

}  // namespace batch
