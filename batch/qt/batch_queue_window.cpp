/*
 * Builds the editor's window around a BatchQueueTable: a table view of the jobs above a read-only
 * box with the selected job's output tail, and a row of buttons. Buttons act on the jobs from
 * selectedJobs, in queue order, through the queue, the scheduler or the table's moveJobs. The
 * pause button's text and the tail box follow the queue's listener and the table's jobChanged
 * signal, so they show changes made from anywhere, not only from the window.
 */
#include "batch/qt/batch_queue_window.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

namespace batch {
namespace {

// The pause button shows one text or the other as the queue's paused flag is off or on; showPause
// chooses.
constexpr const char* kPauseText = "&Pause after running jobs";
constexpr const char* kGoOnText = "&Go on";

QPushButton* addButton(QHBoxLayout* row, const char* text, const char* name) {
  auto* button = new QPushButton(QString::fromUtf8(text));
  button->setObjectName(name);
  row->addWidget(button);
  return button;
}

}  // namespace

BatchQueueWindow::BatchQueueWindow(BatchQueue& queue, BatchScheduler& scheduler, QWidget* parent)
    : QMainWindow(parent), queue_(queue), scheduler_(scheduler), table_(queue) {
  setWindowTitle("Zet Batch Editor");

  view_ = new QTableView;
  view_->setObjectName("jobs");
  view_->setModel(&table_);
  view_->setSelectionBehavior(QAbstractItemView::SelectRows);
  view_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  // Drops move rows and land between them, matching the table's flags; dropMimeData then reorders
  // the queue.
  view_->setDragDropMode(QAbstractItemView::DragDrop);
  view_->setDefaultDropAction(Qt::MoveAction);
  view_->setDragDropOverwriteMode(false);
  view_->setDropIndicatorShown(true);
  view_->setWordWrap(false);
  view_->setTextElideMode(Qt::ElideMiddle);
  view_->horizontalHeader()->setSectionResizeMode(BatchQueueTable::CommandColumn, QHeaderView::Stretch);
  view_->horizontalHeader()->setSectionResizeMode(BatchQueueTable::StateColumn, QHeaderView::ResizeToContents);
  view_->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
  view_->setColumnWidth(BatchQueueTable::FolderColumn, 200);

  auto* copy = new QAction("&Copy", view_);
  copy->setShortcut(QKeySequence::Copy);
  // The copy shortcut works only while the table or a child has focus, so it does not take the key
  // from the tail box.
  copy->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  view_->addAction(copy);
  connect(copy, &QAction::triggered, this, &BatchQueueWindow::copyCommandLines);

  tail_ = new QPlainTextEdit;
  tail_->setObjectName("outputTail");
  tail_->setReadOnly(true);
  tail_->setLineWrapMode(QPlainTextEdit::NoWrap);
  tail_->setPlaceholderText("The output of the selected job");

  auto* buttons = new QHBoxLayout;
  pause_ = addButton(buttons, kPauseText, "pause");
  // The click only flips the queue; the text changes when the queue's Paused event comes back
  // through showPause.
  connect(pause_, &QPushButton::clicked, this, [this] { queue_.setPaused(!queue_.paused()); });
  connect(addButton(buttons, "&Cancel", "cancel"), &QPushButton::clicked, this, &BatchQueueWindow::cancelSelected);
  connect(addButton(buttons, "&Retry failed", "retry"), &QPushButton::clicked, this, &BatchQueueWindow::retryFailed);
  connect(addButton(buttons, "Move &up", "moveUp"), &QPushButton::clicked, this, [this] { moveSelected(-1); });
  connect(addButton(buttons, "Move &down", "moveDown"), &QPushButton::clicked, this, [this] { moveSelected(1); });
  buttons->addStretch();
  connect(addButton(buttons, "C&opy command lines", "copy"), &QPushButton::clicked, this,
          &BatchQueueWindow::copyCommandLines);

  auto* splitter = new QSplitter(Qt::Vertical);
  splitter->addWidget(view_);
  splitter->addWidget(tail_);
  splitter->setStretchFactor(0, 3);
  splitter->setStretchFactor(1, 1);

  auto* central = new QWidget;
  auto* layout = new QVBoxLayout(central);
  layout->addWidget(splitter);
  layout->addLayout(buttons);
  setCentralWidget(central);
  resize(900, 500);

  connect(view_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          &BatchQueueWindow::showSelectedTail);
  // A change to a job outside the selection leaves the tail box alone.
  connect(&table_, &BatchQueueTable::jobChanged, this, [this](quint64 job) {
    const std::vector<std::uint64_t> selected = selectedJobs();
    if (std::find(selected.begin(), selected.end(), job) != selected.end()) showSelectedTail();
  });
  queue_.addListener([this](const QueueEvent& event) {
    if (event.kind == QueueEvent::Kind::Paused) showPause();
  });
  // Sets the text for a queue that was already paused when the window opened.
  showPause();
}

std::vector<std::uint64_t> BatchQueueWindow::selectedJobs() const {
  QModelIndexList rows = view_->selectionModel()->selectedRows();
  // selectedRows gives one index per selected row in selection order; sorting by row puts the ids
  // in queue order.
  std::sort(rows.begin(), rows.end(), [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
  std::vector<std::uint64_t> jobs;
  for (const QModelIndex& row : rows) jobs.push_back(table_.jobAt(row.row()));
  return jobs;
}

void BatchQueueWindow::showPause() { pause_->setText(queue_.paused() ? kGoOnText : kPauseText); }

void BatchQueueWindow::showSelectedTail() {
  const std::vector<std::uint64_t> selected = selectedJobs();
  // The tail shows only for exactly one selected job; none or several leave the box empty.
  const BatchJob* job = selected.size() == 1 ? queue_.job(selected.front()) : nullptr;
  QStringList lines;
  if (job) {
    for (const std::string& line : job->outputTail) lines.push_back(QString::fromStdString(line));
    // A running job with no tail yet shows its progress text instead.
    if (job->state == JobState::Running && !job->progressText.empty() && lines.isEmpty()) {
      lines.push_back(QString::fromStdString(job->progressText));
    }
  }
  const QString text = lines.join('\n');
  // Setting only real changes keeps frequent progress events from replacing the text, and with it
  // the scroll position, each time.
  if (tail_->toPlainText() != text) tail_->setPlainText(text);
}

void BatchQueueWindow::cancelSelected() {
  for (const std::uint64_t job : selectedJobs()) scheduler_.cancel(job);
}

void BatchQueueWindow::retryFailed() {
  // Ids are gathered first so the queue is not changed while its jobs are being walked.
  std::vector<std::uint64_t> failed;
  for (const BatchJob& job : queue_.jobs()) {
    if (job.state == JobState::Failed) failed.push_back(job.id);
  }
  for (const std::uint64_t job : failed) queue_.retry(job);
}

void BatchQueueWindow::moveSelected(int step) {
  const std::vector<std::uint64_t> jobs = selectedJobs();
  // With rows 2 and 3 of five selected, up passes 1 and they go before row 1; down passes 5, the
  // row count, and they go last.
  if (jobs.empty()) return;
  // The selected jobs go together one row up, or below the row after the
  // last of them; at the queue's ends they stay.
  table_.moveJobs(jobs, step < 0 ? table_.rowOf(jobs.front()) - 1 : table_.rowOf(jobs.back()) + 2);
}

void BatchQueueWindow::copyCommandLines() {
  QStringList lines;
  for (const std::uint64_t id : selectedJobs()) {
    if (const BatchJob* job = queue_.job(id)) lines.push_back(QString::fromStdString(job->command));
  }
  // With nothing selected the clipboard keeps what it had; otherwise it gets one command line per
  // line, in queue order.
  if (!lines.isEmpty()) QApplication::clipboard()->setText(lines.join('\n'));
}

}  // namespace batch
