/*
 * Model of the EXE maker dialog. It takes a selection of input videos and a switch text, may turn
 * a selection of several files into a batch, and either starts ZET2EXE with the chosen player
 * program or sends one Zet2Exe text per input to the batch editor. The overwrite box and, for the
 * Pelko kind, the system choice come from ExeMakerMemory at construction. remember writes them
 * back only after a check passes. check may add ".exe" to the output, so it has to run before any
 * command is built.
 */
#include "frontend/dialogs/model/exe_maker.h"

#include <utility>

#include "frontend/dialogs/model/output_extension.h"
#include "frontend/model/output_name.h"
#include "frontend/model/selection.h"

namespace frontend::dialogs {

// A Movra request always starts with system 0, whatever the memory holds.
ExeMakerModel::ExeMakerModel(ExeMakerRequest request, DialogPlace place, ExeMakerMemory& memory)
    : inputs(std::move(request.list)),
      overwrite(memory.overwrite),
      switches(std::move(request.switches)),
      system(request.kind == PlayerKind::Movra ? 0 : memory.system),
      kind_(request.kind),
      place_(std::move(place)),
      memory_(memory) {}

bool ExeMakerModel::open(MessageBoxes& boxes) {
  // Asks only when the selection has several entries: Cancel keeps the dialog closed, Yes makes a
  // batch, and No keeps one compile of the whole inputs string.
  if (selectionEntries(inputs).size() > 1) {
    const BoxAnswer answer = boxes.show({kExeBatchQuestion, kExeBatchTitle, BoxKind::QuestionYesNoCancel, {}});
    if (answer == BoxAnswer::Cancel) return false;
    batch_ = answer == BoxAnswer::Yes;
  }
  setInputs(withoutOffsets(inputs));
  const std::vector<std::string> entries = selectionEntries(inputs);
  // The emptiness check follows withoutOffsets, so a selection with no entries left afterwards is
  // refused.
  if (entries.empty()) {
    boxes.notice(kExeNoFile);
    return false;
  }
  output = batch_ ? place_.path : defaultOutputName(entries.front(), kExeOutputKind);
  return true;
}

std::string ExeMakerModel::outputGroup() const { return batch_ ? kOutputFolderGroup : " &Output file info: "; }

// Systems 1 and 2 pick fixed Pelko players; any other value, including the 0 forced for Movra,
// picks the kind's own player.
std::string ExeMakerModel::playerProgram() const {
  switch (system) {
    case 1:
      return "PelkoPw6";
    case 2:
      return "PelkoPly";
    default:
      return kind_ == PlayerKind::Movra ? "MovraPlay" : "PelkoPlw";
  }
}

void ExeMakerModel::browseInputs(FileChoosers& choosers) {
  std::string names = inputs;
  // The chooser works on a copy; the inputs change only when chooseOpenNames returns true.
  if (choosers.chooseOpenNames(names, kind_ == PlayerKind::Movra ? 4 : 5, true, "Choose the input video files...",
                               place_.path)) {
    setInputs(names);
  }
}

void ExeMakerModel::browseOutput(FileChoosers& choosers) {
  // A folder is edited as it stands and a file name without its extension; output changes only
  // when a choice is made.
  std::string name = batch_ ? output : withoutExtension(output);
  const bool chosen = batch_ ? choosers.chooseFolder(name, kChooseOutputFolder, place_.path)
                             : choosers.chooseSaveName(name, kExeOutputKind, "Choose the output EXE filename...",
                                                       place_.path);
  if (chosen) output = name;
}

bool ExeMakerModel::list(DialogServices& services) const {
  const std::string command =
      place_.exeFolder + playerProgram() + " /? /#" + std::to_string(place_.windowHandle);
  return startOrReport(command, place_.path, kExeListFailed, services.tools.starter, services.tools.boxes);
}

// Not const: outside batch mode a passed check appends ".exe" to an output without an extension,
// so the command and later browses see the completed name. A blank output and an empty selection
// get the same message.
bool ExeMakerModel::check(MessageBoxes& boxes) {
  if (trimmed(output).empty() || selectionEntries(inputs).empty()) {
    boxes.notice(kExeNoNames);
    return false;
  }
  if (!batch_) output = withExtensionWhenNone(output, ".exe");
  return true;
}

// Always double-quoted, so empty switches still pass one empty argument.
std::string ExeMakerModel::quotedSwitches() const { return "\"" + trimmed(switches) + "\""; }

// The player path and the output are always quoted, while the inputs string goes on the end as
// held, after the window handle.
std::string ExeMakerModel::compileCommand() const {
  return place_.exeFolder + "ZET2EXE.EXE \"" + place_.exeFolder + playerProgram() + ".exe\" \"" + output + "\" " +
         quotedSwitches() + " " + (overwrite ? "/o" : "") + " /#" + std::to_string(place_.windowHandle) + " " +
         inputs;
}

// Outside batch mode one text carries the whole inputs string, as compileCommand does. In batch
// mode each entry gets its own text, with its output built by batchOutputName. Unlike
// compileCommand, names are quoted only when they hold a blank, and no window handle is passed.
std::vector<std::string> ExeMakerModel::batchTexts() const {
  const std::string program = quotedIfBlank(place_.exeFolder + playerProgram() + ".exe");
  const std::string overwriteSwitch = overwrite ? "/o " : "";
  std::vector<std::string> texts;
  if (!batch_) {
    texts.push_back(trimmed("Zet2Exe " + program + " " + quotedIfBlank(output) + " " + quotedSwitches() + " " +
                            overwriteSwitch + inputs));
    return texts;
  }
  for (const std::string& input : selectionEntries(inputs)) {
    const std::string name = batchOutputName(output, input, kExeOutputKind, place_.path);
    texts.push_back(trimmed("Zet2Exe " + program + " " + quotedIfBlank(name) + " " + quotedSwitches() + " " +
                            overwriteSwitch + quotedIfBlank(input)));
  }
  return texts;
}

bool ExeMakerModel::compile(DialogServices& services) {
  if (!check(services.tools.boxes)) return false;
  // remember follows check, so a refused compile leaves the memory as it was.
  remember();
  runTool(compileCommand(), "Zet Video Compiler", place_.path, services.tools);
  return true;
}

bool ExeMakerModel::sendBatch(DialogServices& services) {
  if (!check(services.tools.boxes)) return false;
  remember();
  services.batchEditor.sendJob(batchTexts());
  return true;
}

// The memory is held by reference, so these values are what the next model built from it starts
// with.
void ExeMakerModel::remember() const {
  memory_.overwrite = overwrite;
  // A Movra player's forced choice is not a choice made for the next time.
  if (kind_ == PlayerKind::Pelko) memory_.system = system;
}

}  // namespace frontend::dialogs
