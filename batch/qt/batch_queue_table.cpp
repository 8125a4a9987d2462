/*
 * Presents the queue as a flat Qt table model whose rows_ mirrors the queue's order as job ids;
 * cells read the job from the queue when asked, so only the order is copied. The queue's listener
 * appends added jobs, repaints a row on change or progress, and rebuilds rows_ on a move while
 * moving persistent indexes to their jobs' new rows. Drag and drop carries job ids, not rows, and
 * a drop becomes moves on the queue, whose Moved events then reorder the table.
 */
#include "batch/qt/batch_queue_table.h"

#include <QMimeData>
#include <algorithm>
#include <cmath>
#include <optional>

namespace batch {
namespace {

// The dragged jobs' ids, one a line; only this table reads it.
constexpr const char* kJobsMimeType = "application/x-zet-batch-jobs";

}  // namespace

std::string jobStateText(const BatchJob& job) {
  switch (job.state) {
    case JobState::Running:
      return job.host.empty() ? "running" : "running on " + job.host;
    case JobState::Failed:
      return "failed " + std::to_string(job.exitStatus);
    default:
      return jobStateName(job.state);
  }
}

BatchQueueTable::BatchQueueTable(BatchQueue& queue, QObject* parent) : QAbstractTableModel(parent), queue_(queue) {
  for (const BatchJob& job : queue_.jobs()) rows_.push_back(job.id);
  queue_.addListener([this](const QueueEvent& event) { queueChanged(event); });
}

int BatchQueueTable::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int BatchQueueTable::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : ColumnCount; }

int BatchQueueTable::rowOf(std::uint64_t job) const {
  const auto found = std::find(rows_.begin(), rows_.end(), job);
  return found == rows_.end() ? -1 : static_cast<int>(found - rows_.begin());
}

QVariant BatchQueueTable::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) return {};
  const BatchJob* job = queue_.job(jobAt(index.row()));
  // A row whose job the queue no longer gives shows empty.
  if (!job) return {};
  if (role == Qt::TextAlignmentRole && index.column() == ProgressColumn) {
    return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
  }
  if (role != Qt::DisplayRole && role != Qt::ToolTipRole) return {};
  switch (index.column()) {
    case CommandColumn:
      return QString::fromStdString(job->command);
    case FolderColumn:
      return QString::fromStdString(job->folder);
    case StateColumn:
      return QString::fromStdString(jobStateText(*job));
    case ProgressColumn:
      if (job->state != JobState::Running) return {};
      // Floored, so 0.426 shows 42%. Without a fraction the cell stays blank and only its tooltip
      // gives the job's progress text.
      if (job->progress) return QString::number(static_cast<int>(std::floor(*job->progress * 100))) + "%";
      return role == Qt::ToolTipRole ? QString::fromStdString(job->progressText) : QString();
    default:
      return {};
  }
}

QVariant BatchQueueTable::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole) return {};
  if (orientation == Qt::Vertical) return section + 1;
  static const char* const kTitles[ColumnCount] = {"Command line", "Folder", "State", "Progress"};
  return section >= 0 && section < ColumnCount ? QVariant(kTitles[section]) : QVariant();
}

Qt::ItemFlags BatchQueueTable::flags(const QModelIndex& index) const {
  const Qt::ItemFlags flags = QAbstractTableModel::flags(index);
  // Drops land between rows, never on one.
  return index.isValid() ? flags | Qt::ItemIsDragEnabled : flags | Qt::ItemIsDropEnabled;
}

QStringList BatchQueueTable::mimeTypes() const { return {kJobsMimeType}; }

QMimeData* BatchQueueTable::mimeData(const QModelIndexList& indexes) const {
  std::vector<int> rows;
  // A row selected whole brings one index per column, so rows are sorted and deduplicated: two
  // rows of four columns give eight indexes but two ids, in row order.
  for (const QModelIndex& index : indexes) rows.push_back(index.row());
  std::sort(rows.begin(), rows.end());
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  QByteArray ids;
  for (const int row : rows) ids += QByteArray::number(static_cast<qulonglong>(jobAt(row))) + '\n';
  auto* data = new QMimeData;
  data->setData(kJobsMimeType, ids);
  return data;
}

bool BatchQueueTable::dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int, const QModelIndex&) {
  if (action != Qt::MoveAction || !data->hasFormat(kJobsMimeType)) return false;
  std::vector<std::uint64_t> jobs;
  // The text ends in a newline, so the split's last piece is empty and fails to parse; ids whose
  // jobs no longer have a row are dropped too.
  for (const QByteArray& id : data->data(kJobsMimeType).split('\n')) {
    bool ok = false;
    const qulonglong job = id.toULongLong(&ok);
    if (ok && rowOf(job) >= 0) jobs.push_back(job);
  }
  if (jobs.empty()) return false;
  // row is -1 when the drop falls below the last row, which means the end.
  moveJobs(jobs, row < 0 ? rowCount() : row);
  return true;
}

void BatchQueueTable::moveJobs(const std::vector<std::uint64_t>& jobs, int before) {
  // The first job not moved at or after the drop row stays where the
  // moved ones go in front of.
  std::optional<std::uint64_t> anchor;
  // A negative before counts as row 0; when every row from there on is moving, no anchor is found
  // and the jobs go to the end.
  for (int row = std::max(before, 0); row < rowCount() && !anchor; ++row) {
    if (std::find(jobs.begin(), jobs.end(), jobAt(row)) == jobs.end()) anchor = jobAt(row);
  }
  for (const std::uint64_t job : jobs) {
    // The anchor's row is looked up again for each job, since each move shifts the rows around it.
    int position = anchor ? rowOf(*anchor) : rowCount();
    // The position counts rows without the moving job: a job at row 0 going before an anchor at
    // row 3 is given 2.
    if (rowOf(job) < position) --position;
    queue_.move(job, static_cast<std::size_t>(position));
  }
}

void BatchQueueTable::queueChanged(const QueueEvent& event) {
  switch (event.kind) {
    case QueueEvent::Kind::Added: {
      // An added job is put on the last row.
      const int row = rowCount();
      beginInsertRows({}, row, row);
      rows_.push_back(event.job);
      endInsertRows();
      break;
    }
    case QueueEvent::Kind::Changed:
    case QueueEvent::Kind::Progress: {
      const int row = rowOf(event.job);
      if (row < 0) break;
      // Every column of the row repaints, and the window hears of the change through jobChanged.
      Q_EMIT dataChanged(index(row, 0), index(row, ColumnCount - 1));
      Q_EMIT jobChanged(event.job);
      break;
    }
    case QueueEvent::Kind::Moved:
      followOrder();
      break;
    case QueueEvent::Kind::Paused:
      break;
  }
}

void BatchQueueTable::followOrder() {
  Q_EMIT layoutAboutToBeChanged();
  const QModelIndexList before = persistentIndexList();
  std::vector<std::uint64_t> jobsBefore;
  // The job ids behind the persistent indexes, such as the selection, are read before rows_ is
  // cleared, since jobAt reads rows_.
  for (const QModelIndex& old : before) jobsBefore.push_back(jobAt(old.row()));
  rows_.clear();
  for (const BatchJob& job : queue_.jobs()) rows_.push_back(job.id);
  QModelIndexList after;
  for (int i = 0; i < before.size(); ++i) {
    // Each index goes to its job's new row; a job gone from the queue gets row -1, which makes an
    // invalid index.
    after.push_back(index(rowOf(jobsBefore[static_cast<std::size_t>(i)]), before[i].column()));
  }
  changePersistentIndexList(before, after);
  Q_EMIT layoutChanged();
}

}  // namespace batch
