/*
 * Opens the main window's tool dialogs. For each request it builds the tool, dialog and page
 * services on the stack for the request's path, then switches on the dialog kind to reach the
 * matching opener, or a model and dialog pair. Those objects last only for the dialog's modal
 * exec, while exeMaker_ stays in this object across requests.
 */
#include "frontend/dialogs/qt/qt_tool_dialogs.h"

#include <QApplication>
#include <utility>

#include "frontend/dialogs/model/list_editor.h"
#include "frontend/dialogs/qt/converter_dialog.h"
#include "frontend/dialogs/qt/list_editor_dialog.h"
#include "frontend/dialogs/qt/mixer_dialog.h"
#include "frontend/dialogs/qt/movra_compressor_dialog.h"
#include "frontend/dialogs/qt/movra_player_dialog.h"
#include "frontend/dialogs/qt/pelko_compressor_dialog.h"
#include "frontend/dialogs/qt/pelko_player_dialog.h"
#include "frontend/model/batch_editor.h"
#include "frontend/model/run_tool.h"

namespace frontend::dialogs {

QtToolDialogs::QtToolDialogs(ToolDialogsSetup setup, ToolDialogsServices services)
    : setup_(std::move(setup)), services_(services) {}

void QtToolDialogs::open(const ToolDialogRequest& request) {
  // The application's active window at the moment of the request becomes the opener;
  // QApplication::activeWindow returns null when none of its windows is active.
  QWidget* opener = QApplication::activeWindow();
  const FolderFileProbe files(request.path);
  ToolServices tools{services_.starter, services_.boxes, services_.clipboard, services_.keyboard};
  // The batch editor client is made for this request's path, so each opening works on the folder
  // of that moment.
  BatchEditorClient batchEditor(services_.channel, services_.starter, services_.boxes, setup_.programFolder,
                                request.path, setup_.windowHandle);
  DialogServices dialogServices{tools, services_.choosers, batchEditor, files};
  const DialogPlace place{request.path, setup_.programFolder, setup_.windowHandle};
  const SitePages pages{services_.desktop, setup_.siteAddress};
  // exeMaker holds dialogServices and exeMaker_ by reference, so it is only good within this call.
  const ExeMakerOpening exeMaker{dialogServices, pages, place, exeMaker_};

  switch (request.dialog) {
    case ToolDialog::MovraCompressor:
      // The compressors build their SitePages inline from the same desktop and site address as
      // pages.
      return openMovraCompressorDialog(request.selection, request.storedSwitches, place, dialogServices,
                                       {services_.desktop, setup_.siteAddress}, opener);
    case ToolDialog::PelkoCompressor:
      return openPelkoCompressorDialog(request.selection, request.storedSwitches, place, dialogServices,
                                       {services_.desktop, setup_.siteAddress}, opener);
    case ToolDialog::MovraPlayer:
      return openMovraPlayerDialog(request.selection, request.storedSwitches, exeMaker, setup_.iniFile, opener);
    case ToolDialog::PelkoPlayer:
      return openPelkoPlayerDialog(request.selection, request.storedSwitches, exeMaker, setup_.iniFile, opener);
    case ToolDialog::Converter: {
      // The converter and mixer models open on the selection first; when open returns false, no
      // dialog is built.
      ConverterModel converter(request.storedSwitches, place);
      if (!converter.open(request.selection, dialogServices)) return;
      ConverterDialog dialog(converter, dialogServices, pages, opener);
      dialog.exec();
      return;
    }
    case ToolDialog::MovraMixer:
    case ToolDialog::PelkoMixer: {
      // One mixer model and dialog serve both mixers; only the kind passed to the model differs.
      MixerModel mixer(request.dialog == ToolDialog::MovraMixer ? MixerKind::Movra : MixerKind::Pelko,
                       request.storedSwitches, place);
      if (!mixer.open(request.selection, dialogServices)) return;
      MixerDialog dialog(mixer, dialogServices, pages, opener);
      dialog.exec();
      return;
    }
    case ToolDialog::ListEditor: {
      // The list editor's dialog is shown after open in every case.
      ListEditor editor(request.path, services_.boxes, services_.choosers, files);
      editor.open(request.selection);
      ListEditorDialog dialog(editor, pages, services_.boxes, opener);
      dialog.exec();
      return;
    }
  }
}

}  // namespace frontend::dialogs
