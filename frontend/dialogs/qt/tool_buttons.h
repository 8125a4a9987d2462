// The button row of a tool dialog that runs one program: the run button (1),
// "Ba&tch" (620), "&Cancel" (2), "&Defaults" (600), "&Help" and "FA&Qs".
#pragma once

#include <QBoxLayout>
#include <QDialog>
#include <QLayout>
#include <functional>
#include <string>

#include "frontend/dialogs/qt/dialog_binder.h"

namespace frontend::dialogs {

// Where "&Help" and "FA&Qs" open their pages.
struct SitePages {
  Desktop& desktop;
  std::string siteAddress;
};

// What the buttons do; run and batch answer whether the dialog closes.
struct ToolButtons {
  const char* runLabel;
  std::function<bool()> runEnabled;
  std::function<bool()> run;
  std::function<bool()> batch;
  std::function<void()> defaults;
  std::string helpTopic;
  std::string questionsPage;
};

// "&Cancel" (2) and "&Defaults" (600), which every dialog's button row has;
// "&Defaults" shows the controls again after `defaults`.
void addCancelAndDefaults(QBoxLayout* row, QDialog* dialog, DialogBinder& binder, std::function<void()> defaults);

// "&Help" and "FA&Qs", which every dialog's button row ends with. The buttons
// keep their own copy of `pages`, so it need not outlive the call.
void addPageButtons(QBoxLayout* row, DialogBinder& binder, const SitePages& pages, MessageBoxes& boxes,
                    const std::string& helpTopic, const std::string& questionsPage);

QLayout* toolButtonRow(QDialog* dialog, DialogBinder& binder, const ToolButtons& buttons, const SitePages& pages,
                       MessageBoxes& boxes);

}  // namespace frontend::dialogs
