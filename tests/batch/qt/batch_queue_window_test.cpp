// The queue window offscreen: rows follow the texts queued and the jobs'
// states, and the buttons act on the queue and the scheduler.
#include "batch/qt/batch_queue_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QItemSelectionModel>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QtTest/QTest>
#include <memory>

namespace batch {
namespace {

// QApplication keeps references to argc and argv for its whole life, so both live in static
// storage rather than on a stack frame.
int applicationArgc = 1;
char applicationName[] = "batch_queue_window_test";
char* applicationArgv[] = {applicationName, nullptr};
// Never destroyed: Qt 6.4 takes its input devices down from an exit handler.
QApplication* application = nullptr;

class QtApplicationEnvironment : public ::testing::Environment {
 public:
  // The platform plugin is chosen when QApplication is constructed, so QT_QPA_PLATFORM must be set
  // first; the null check keeps a second SetUp from building another application.
  void SetUp() override {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    if (!application) application = new QApplication(applicationArgc, applicationArgv);
  }
};

// Registering from a namespace-scope initializer installs the environment before main runs any
// test, so every window below has an application.
const ::testing::Environment* const kQtApplication =
    ::testing::AddGlobalTestEnvironment(new QtApplicationEnvironment);

// Starts nothing (no free slot) and records the jobs it is asked to end.
class RecordingRunner final : public JobRunner {
 public:
  // Job ids in the order cancel was called; a waiting job cancelled from the window never shows up
  // here.
  std::vector<std::uint64_t> cancelled;
  std::size_t freeSlots() const override { return 0; }
  bool start(const BatchJob&, const BatchCommand&, std::string&, std::string&) override { return false; }
  std::vector<RunnerReport> poll(int) override { return {}; }
  void cancel(std::uint64_t job) override { cancelled.push_back(job); }
};

class BatchQueueWindowTest : public ::testing::Test {
 protected:
  // The "cd" text sets the folder column of the jobs after it and makes no row itself, so the view
  // starts with three rows, not four.
  void SetUp() override {
    ASSERT_FALSE(queue.addText("cd /clips"));
    for (const char* text : {"Movra a.avi a.mvr", "Movra b.avi b.mvr", "Movra c.avi c.mvr"}) {
      ASSERT_FALSE(queue.addText(text));
    }
    window = std::make_unique<BatchQueueWindow>(queue, scheduler);
    window->show();
    view = window->findChild<QTableView*>("jobs");
    ASSERT_TRUE(view);
  }

  QString cell(int row, int column) const { return view->model()->index(row, column).data().toString(); }
  // Ids are looked up by current position, so tests that reorder the queue capture the ids before
  // moving anything.
  std::uint64_t idAt(std::size_t position) const { return queue.jobs().at(position).id; }
  // Clearing first makes the selection exactly the given rows; each index is widened to its whole
  // row, and the order of the list does not matter.
  void select(std::initializer_list<int> rows) {
    view->clearSelection();
    for (int row : rows) {
      view->selectionModel()->select(view->model()->index(row, 0),
                                     QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
  }
  void click(const char* button) {
    auto* found = window->findChild<QPushButton*>(button);
    ASSERT_TRUE(found) << button;
    QTest::mouseClick(found, Qt::LeftButton);
  }

  BatchQueue queue;
  RecordingRunner runner;
  BatchScheduler scheduler{queue, runner};
  std::unique_ptr<BatchQueueWindow> window;
  QTableView* view = nullptr;
};

TEST_F(BatchQueueWindowTest, RowsFollowQueuedTextsAndJobStates) {
  EXPECT_EQ(window->windowTitle(), "Zet Batch Editor");
  ASSERT_EQ(view->model()->rowCount(), 3);
  EXPECT_EQ(cell(0, BatchQueueTable::CommandColumn), "Movra a.avi a.mvr");
  EXPECT_EQ(cell(0, BatchQueueTable::FolderColumn), "/clips");

  ASSERT_FALSE(queue.addText("Movra d.avi d.mvr"));
  ASSERT_EQ(view->model()->rowCount(), 4);
  EXPECT_EQ(cell(3, BatchQueueTable::CommandColumn), "Movra d.avi d.mvr");

  // Job 0 running with progress 0.425 is shown as "42%"; job 1 finishes with status 3 and reads
  // "failed 3", job 2 with status 0 reads "done", and the waiting job 3 is cancelled directly in
  // the queue.
  queue.markRunning(idAt(0), "render1");
  queue.reportOutput(idAt(0), 0.425, "frame 17", {});
  queue.markRunning(idAt(1), "");
  queue.finish(idAt(1), 3, {"reading b.avi", "Error: cannot read b.avi"});
  queue.markRunning(idAt(2), "");
  queue.finish(idAt(2), 0, {});
  ASSERT_TRUE(queue.cancel(idAt(3)));
  const struct {
    int row;
    const char* state;
    const char* progress;
  } expected[] = {{0, "running on render1", "42%"}, {1, "failed 3", ""}, {2, "done", ""}, {3, "cancelled", ""}};
  for (const auto& row : expected) {
    EXPECT_EQ(cell(row.row, BatchQueueTable::StateColumn), row.state) << row.row;
    EXPECT_EQ(cell(row.row, BatchQueueTable::ProgressColumn), row.progress) << row.row;
  }

  // The selected job's output tail, kept up as it moves on.
  auto* tail = window->findChild<QPlainTextEdit*>("outputTail");
  ASSERT_TRUE(tail);
  select({1});
  EXPECT_EQ(tail->toPlainText(), "reading b.avi\nError: cannot read b.avi");
  select({0});
  // Row 0 stays selected, so the pane is expected to be replaced by the new tail as soon as the
  // queue reports it, with no new selection.
  queue.reportOutput(idAt(0), 0.5, "frame 20", {"frame 19", "frame 20"});
  EXPECT_EQ(tail->toPlainText(), "frame 19\nframe 20");
}

TEST_F(BatchQueueWindowTest, ButtonsPauseCancelAndRetry) {
  click("pause");
  EXPECT_TRUE(queue.paused());
  EXPECT_EQ(window->findChild<QPushButton*>("pause")->text(), "&Go on");
  click("pause");
  EXPECT_FALSE(queue.paused());

  // A waiting job is cancelled at once; a running one is ended by the runner.
  queue.markRunning(idAt(0), "");
  select({0, 1});
  click("cancel");
  EXPECT_EQ(runner.cancelled, std::vector<std::uint64_t>{idAt(0)});
  EXPECT_EQ(cell(1, BatchQueueTable::StateColumn), "cancelled");

  // Retry takes every failed job, selected or not, and leaves cancelled ones.
  queue.markRunning(idAt(2), "");
  // Exit status 1 leaves job 2 failed; the selection is cleared next to show that retry does not
  // depend on it.
  queue.finish(idAt(2), 1, {});
  view->clearSelection();
  click("retry");
  EXPECT_EQ(cell(2, BatchQueueTable::StateColumn), "waiting");
  EXPECT_EQ(cell(1, BatchQueueTable::StateColumn), "cancelled");
}

TEST_F(BatchQueueWindowTest, MoveKeepsSelectionOnItsJobsAndStopsAtTheEnds) {
  const std::uint64_t a = idAt(0), b = idAt(1), c = idAt(2);
  select({0, 1});
  // From a,b,c with a and b selected, one step down swaps the block with c, giving c,a,b, and the
  // selection follows a and b.
  click("moveDown");
  EXPECT_EQ((std::vector<std::uint64_t>{idAt(0), idAt(1), idAt(2)}), (std::vector<std::uint64_t>{c, a, b}));
  EXPECT_EQ(window->selectedJobs(), (std::vector<std::uint64_t>{a, b}));
  click("moveDown");  // already at the end: the block keeps its shape
  EXPECT_EQ((std::vector<std::uint64_t>{idAt(0), idAt(1), idAt(2)}), (std::vector<std::uint64_t>{c, a, b}));
  // The first move up restores a,b,c; the second finds the block at the top and changes nothing.
  click("moveUp");
  click("moveUp");
  EXPECT_EQ((std::vector<std::uint64_t>{idAt(0), idAt(1), idAt(2)}), (std::vector<std::uint64_t>{a, b, c}));
  EXPECT_EQ(cell(0, BatchQueueTable::CommandColumn), "Movra a.avi a.mvr");
}

TEST_F(BatchQueueWindowTest, CopyPutsSelectedCommandLinesOnTheClipboard) {
  select({2, 0});
  click("copy");
  EXPECT_EQ(QApplication::clipboard()->text(), "Movra a.avi a.mvr\nMovra c.avi c.mvr");
}

TEST_F(BatchQueueWindowTest, DroppedRowsMoveTheirJobsBeforeTheDropRow) {
  const std::uint64_t a = idAt(0), b = idAt(1), c = idAt(2);
  ASSERT_FALSE(queue.addText("Movra d.avi d.mvr"));
  const std::uint64_t d = idAt(3);
  QAbstractItemModel* model = view->model();
  // The model's mimeData result is owned by the caller here, so it is wrapped in a unique_ptr and
  // freed after each drop.
  const auto drag = [model](std::initializer_list<int> rows) {
    QModelIndexList indexes;
    for (int row : rows) indexes.push_back(model->index(row, 0));
    return std::unique_ptr<QMimeData>(model->mimeData(indexes));
  };
  const auto order = [this] {
    std::vector<std::uint64_t> ids;
    for (const BatchJob& job : queue.jobs()) ids.push_back(job.id);
    return ids;
  };
  // Rows 0 and 2 dropped before row 4 (the end), then row 3 before row 0.
  EXPECT_TRUE(model->dropMimeData(drag({2, 0}).get(), Qt::MoveAction, 4, 0, {}));
  EXPECT_EQ(order(), (std::vector<std::uint64_t>{b, d, a, c}));
  EXPECT_TRUE(model->dropMimeData(drag({3}).get(), Qt::MoveAction, 0, 0, {}));
  EXPECT_EQ(order(), (std::vector<std::uint64_t>{c, b, d, a}));
  // Dropped among themselves, they close up before the next other row.
  EXPECT_TRUE(model->dropMimeData(drag({1, 2}).get(), Qt::MoveAction, 2, 0, {}));
  EXPECT_EQ(order(), (std::vector<std::uint64_t>{c, b, d, a}));
  // Only moves are accepted; a copy action is refused and leaves the queue as it was.
  EXPECT_FALSE(model->dropMimeData(drag({1}).get(), Qt::CopyAction, 0, 0, {}));
}

}  // namespace
}  // namespace batch
