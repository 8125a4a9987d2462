// The three choosers as Qt file dialogs over the active window.
#pragma once

#include <QString>
#include <QStringList>

#include "frontend/model/file_choosers.h"

namespace frontend {

// A filter as Qt's file dialog takes it: the name's text before its
// parenthesis, then every glob of the pattern in parentheses, since the
// dialog matches the globs it finds there ("Movra files (*.mvr *.exe)").
QString qtNameFilter(const char* name, const char* pattern);
// The main filter list, in order.
QStringList qtMainFilters();

class QtFileChoosers final : public FileChoosers {
 public:
  bool chooseSaveName(std::string& name, int kind, const std::string& title, const std::string& folder) override;
  bool chooseOpenNames(std::string& names, int filterIndex, bool multiple, const std::string& title,
                       const std::string& folder) override;
  bool chooseFolder(std::string& chosen, const std::string& title, const std::string& folder) override;
};

}  // namespace frontend
