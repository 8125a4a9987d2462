/*
 * Builds the button rows of the tool dialogs. addCancelAndDefaults and addPageButtons add buttons
 * used in several rows, and toolButtonRow puts the run and batch buttons before them. Clicks go to
 * std::function callbacks, and run and batch close the dialog with accept only when they return
 * true.
 */
#include "frontend/dialogs/qt/tool_buttons.h"

#include <QHBoxLayout>
#include <utility>

#include "frontend/model/version_check.h"

namespace frontend::dialogs {

void addCancelAndDefaults(QBoxLayout* row, QDialog* dialog, DialogBinder& binder, std::function<void()> defaults) {
  // "&Cancel" calls the dialog's virtual reject, so an override such as PlayerDialog's also runs.
  row->addWidget(withControlId(binder.button("&Cancel", [dialog] { dialog->reject(); }), 2));
  row->addWidget(withControlId(binder.button("&Defaults", std::move(defaults)), 600));
}

void addPageButtons(QBoxLayout* row, DialogBinder& binder, const SitePages& pages, MessageBoxes& boxes,
                    const std::string& helpTopic, const std::string& questionsPage) {
  row->addWidget(withRole(binder.button("&Help",
                                        [pages, &boxes, topic = helpTopic] {
                                          openSitePage(pages.siteAddress, helpPage(topic), pages.desktop, boxes);
                                        }),
                          "help"));
  row->addWidget(withRole(binder.button("FA&Qs",
                                        [pages, &boxes, page = questionsPage] {
                                          openSitePage(pages.siteAddress, page, pages.desktop, boxes);
                                        }),
                          "questions"));
}

QLayout* toolButtonRow(QDialog* dialog, DialogBinder& binder, const ToolButtons& buttons, const SitePages& pages,
                       MessageBoxes& boxes) {
  auto* row = new QHBoxLayout;
  // The run button is control 1. It is made the default only if runEnabled is true when the row is
  // built, while its enabled state keeps following runEnabled.
  QPushButton* run = withControlId(binder.button(buttons.runLabel,
                                                 [dialog, run = buttons.run] {
                                                   if (run()) dialog->accept();
                                                 }),
                                   1);
  run->setDefault(buttons.runEnabled());
  binder.enableWhen(run, buttons.runEnabled);
  row->addWidget(run);
  // "Ba&tch" (control 620) has no enabling rule, so it can always be clicked.
  row->addWidget(withControlId(binder.button("Ba&tch",
                                             [dialog, batch = buttons.batch] {
                                               if (batch()) dialog->accept();
                                             }),
                               620));
  addCancelAndDefaults(row, dialog, binder, buttons.defaults);
  addPageButtons(row, binder, pages, boxes, buttons.helpTopic, buttons.questionsPage);
  return row;
}

}  // namespace frontend::dialogs
