// The main window's buttons and its start and end.
#include "frontend/model/main_window_model.h"

#include "frontend/frontend_config.h"
#include "frontend/model/advanced_play.h"
#include "frontend/model/batch_editor.h"
#include "frontend/model/file_filters.h"
#include "frontend/model/file_type.h"
#include "frontend/model/information_tools.h"
#include "frontend/model/launch_context.h"
#include "frontend/model/quick_play.h"
#include "frontend/model/version_check.h"

namespace frontend {

// settings_ is declared after setup_, so the initializer reads the ini name from the moved-in
// setup_ rather than from the moved-from parameter; reordering the members would break this.
MainWindowModel::MainWindowModel(FrontendSetup setup, FrontendServices& services)
    : setup_(std::move(setup)), services_(services), settings_(readSettings(setup_.iniFile)) {}

// A fresh context is built on every call, so a folder set through setPath is used by the next
// launch; the services are bound by reference, not copied.
LaunchContext MainWindowModel::context() {
  return {setup_.programFolder, settings_.path, setup_.windowHandle, services_.boxes, services_.starter,
          services_.desktop};
}

// Every dialog opens on the current list folder; storedSwitches points at the settings_ field for
// that tool, so whatever the dialog stores through it is written to the ini by close, and the list
// editor gets none.
void MainWindowModel::openDialog(ToolDialog dialog, const std::string& selection, std::string* storedSwitches) {
  services_.dialogs.open({dialog, selection, storedSwitches, false, settings_.path});
}

// The command line's action runs before the automatic version check; the window closes only when
// that check opened the site page.
MainWindowModel::Next MainWindowModel::firstShown(const std::string& commandLine) {
  switch (startupAction(commandLine)) {
    case StartupAction::OpenListEditor:
      openDialog(ToolDialog::ListEditor, commandLine, nullptr);
      break;
    case StartupAction::AdvancedPlay:
      advancedPlay(commandLine);
      break;
    case StartupAction::None:
      break;
  }
  const VersionCheck check{setup_.siteAddress, setup_.version,    setup_.releaseDate, setup_.iniFile,
                           services_.calendar, services_.boxes, services_.desktop};
  return runAutomaticVersionCheck(check) == VersionCheckResult::PageOpened ? Next::Close : Next::StayOpen;
}

void MainWindowModel::play(const std::string& selection) {
  LaunchContext launch = context();
  // A list file never goes to a player; the list editor opens on the same selection instead.
  if (quickPlay(selection, launch) == QuickPlayResult::OpenListEditor) {
    openDialog(ToolDialog::ListEditor, selection, nullptr);
  }
}

void MainWindowModel::advancedPlay(const std::string& selection) {
  LaunchContext launch = context();
  // Qualified with the namespace because the bare name would find this member function and
  // recurse.
  const std::optional<PlayerRequest> request = frontend::advancedPlay(selection, launch);
  if (!request) return;
  // The callback opens the player dialog of the detected format, passing the list from the request
  // and the stored play switches of that format.
  const bool pelko = request->type == kPelkoFile;
  openPlayerDialog(*request, settings_, [&] {
    openDialog(pelko ? ToolDialog::PelkoPlayer : ToolDialog::MovraPlayer, request->list,
               pelko ? &settings_.pelkoPlay : &settings_.movraPlay);
  });
}

// Each button builds its launch context first; only a new-version check that opened the page
// returns Close, and every other id, unknown ones included, keeps the window open.
MainWindowModel::Next MainWindowModel::press(int controlId, const std::string& selection) {
  LaunchContext launch = context();
  switch (controlId) {
    case control::kMovra:
      openDialog(ToolDialog::MovraCompressor, selection, &settings_.movraComp);
      break;
    case control::kPelko:
      openDialog(ToolDialog::PelkoCompressor, selection, &settings_.pelkoComp);
      break;
    case control::kAdvancedPlay:
      advancedPlay(selection);
      break;
    case control::kMixInSound:
      // chooseMixer decides the format; any answer other than Pelko opens the Movra mixer with the
      // Movra mix switches.
      if (chooseMixer(selection, launch) == Mixer::Pelko) {
        openDialog(ToolDialog::PelkoMixer, selection, &settings_.pelkoMix);
      } else {
        openDialog(ToolDialog::MovraMixer, selection, &settings_.movraMix);
      }
      break;
    case control::kConvert:
      openDialog(ToolDialog::Converter, selection, &settings_.movraConv);
      break;
    case control::kAnalyze:
      analyzeFile(selection, launch);
      break;
    case control::kListFiles:
      openDialog(ToolDialog::ListEditor, selection, nullptr);
      break;
    case control::kFileInfo:
      showFileInformation(selection, launch);
      break;
    case control::kSystemInfo:
      showSystemInformation(launch);
      break;
    // A batch editor client is built on each press from the current folder and window handle and
    // used once.
    case control::kBatch:
      BatchEditorClient(services_.channel, services_.starter, services_.boxes, setup_.programFolder, settings_.path,
                        setup_.windowHandle)
          .openEditor(selection);
      break;
    case control::kNewVersion: {
      const VersionCheck check{setup_.siteAddress, setup_.version,    setup_.releaseDate, setup_.iniFile,
                               services_.calendar, services_.boxes, services_.desktop};
      if (askForNewVersion(check) == VersionCheckResult::PageOpened) return Next::Close;
      break;
    }
    case control::kHelp:
      // With an empty site address the call still goes to openSitePage, which receives it
      // unchanged.
      openSitePage(setup_.siteAddress, helpPage(config::help::kMainWindow), services_.desktop, services_.boxes);
      break;
    case control::kQuestions:
      openSitePage(setup_.siteAddress, kMovraQuestionsPage, services_.desktop, services_.boxes);
      break;
    case control::kAbout:
      services_.boxes.show(aboutBox());
      break;
    default:
      break;
  }
  return Next::StayOpen;
}

// The placement goes into settings_ before the write, so the ini holds the final rectangle along
// with any switches the dialogs stored.
void MainWindowModel::close(const WindowRect& normal) {
  storePlacement(settings_, normal);
  writeSettings(setup_.iniFile, settings_);
}

}  // namespace frontend
