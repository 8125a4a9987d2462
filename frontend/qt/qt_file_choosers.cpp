// Save, open and folder choosers.
#include "frontend/qt/qt_file_choosers.h"

#include <QApplication>
#include <QFileDialog>
#include <vector>

#include "frontend/model/file_filters.h"
#include "frontend/model/output_name.h"
#include "frontend/model/services.h"

namespace frontend {

// The shown name loses any text from its first " (" on, so a caller's own pattern list in the name
// is replaced by the one built from `pattern`.
QString qtNameFilter(const char* name, const char* pattern) {
  QString shown = QString::fromLatin1(name);
  const qsizetype parenthesis = shown.indexOf(QLatin1String(" ("));
  if (parenthesis >= 0) shown.truncate(parenthesis);
  // Empty pieces from doubled or trailing semicolons are dropped: "*.mvr;;*.exe;" becomes "*.mvr
  // *.exe", and with the name "Movra files (*.mvr)" the result is "Movra files (*.mvr *.exe)".
  const QStringList globs = QString::fromLatin1(pattern).split(QLatin1Char(';'), Qt::SkipEmptyParts);
  return shown + QLatin1String(" (") + globs.join(QLatin1Char(' ')) + QLatin1Char(')');
}

QStringList qtMainFilters() {
  QStringList filters;
  for (const FileFilter& filter : mainFilters()) filters << qtNameFilter(filter.name, filter.pattern);
  return filters;
}

bool QtFileChoosers::chooseSaveName(std::string& name, int kind, const std::string& title, const std::string& folder) {
  const std::span<const FileKind> kinds = fileKinds();
  // A kind outside the known list shows no dialog and returns false, leaving `name` as it was.
  if (kind < 0 || static_cast<std::size_t>(kind) >= kinds.size()) return false;
  const FileKind& fileKind = kinds[static_cast<std::size_t>(kind)];
  QFileDialog dialog(QApplication::activeWindow(), QString::fromStdString(title),
                     QString::fromStdString(folder));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  // The kind's own filter comes first, so it is the one shown, with the all-files filter offered
  // as the second choice.
  dialog.setNameFilters({qtNameFilter(fileKind.filterName, fileKind.filterPattern),
                         qtNameFilter(kAllFilesFilter.filterName, kAllFilesFilter.filterPattern)});
  // The dialog starts on the name that proposedSaveName gives for the current name and this kind.
  dialog.selectFile(QString::fromStdString(proposedSaveName(name, kind)));
  // Cancel, or an accept with nothing selected, returns false and keeps `name`; otherwise only the
  // first selected file is taken.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
  name = dialog.selectedFiles().front().toStdString();
  return true;
}

bool QtFileChoosers::chooseOpenNames(std::string& names, int filterIndex, bool multiple, const std::string& title,
                                     const std::string& folder) {
  QFileDialog dialog(QApplication::activeWindow(), QString::fromStdString(title), QString::fromStdString(folder));
  dialog.setFileMode(multiple ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
  const QStringList filters = qtMainFilters();
  dialog.setNameFilters(filters);
  // `filterIndex` counts from 1; 0 or any number past the list leaves the dialog on its own
  // default filter.
  if (filterIndex >= 1 && filterIndex <= filters.size()) dialog.selectNameFilter(filters[filterIndex - 1]);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
  std::vector<std::string> chosen;
  for (const QString& file : dialog.selectedFiles()) chosen.push_back(file.toStdString());
  // The chosen paths reach the caller as the one `names` string that chosenOpenNames builds from
  // them and the starting folder.
  names = chosenOpenNames(chosen, folder);
  return true;
}

bool QtFileChoosers::chooseFolder(std::string& chosen, const std::string& title, const std::string& folder) {
  const QString answer = QFileDialog::getExistingDirectory(QApplication::activeWindow(), QString::fromStdString(title),
                                                           QString::fromStdString(folder));
  // An empty answer is the dialog being cancelled; `chosen` is then left untouched.
  if (answer.isEmpty()) return false;
  chosen = answer.toStdString();
  return true;
}

}  // namespace frontend
