/*
 * Builds and launches one compressor job for either program table. `open` vets the selection and
 * builds either a batch job over every selected entry or a single job over one file, or over the
 * sequence detected from it. The constructor sets a default output, which `browseOutput` can
 * change and `check` requires to be non-blank. `run` then launches the tool directly, or
 * `sendBatch` hands batch-editor texts on. Each launch or text writes its own hint file from
 * `hint`.
 */
#include "frontend/dialogs/model/compressor_job.h"

#include <cstdio>

#include "frontend/dialogs/model/hint_file.h"
#include "frontend/model/numbered_sequence.h"
#include "frontend/model/output_name.h"
#include "frontend/model/selection.h"
#include "zetutil.h"

namespace frontend::dialogs {

// `caption()` replaces the "%s" in the first string with the first input; both tables contain
// exactly one.
const CompressorProgram kMovraCompressorProgram{"Movra Compressor - %s ...",           "Movra", "Movra Compressor", 0,
                                                "Choose the output Movra filename...", ".mvr"};
const CompressorProgram kPelkoCompressorProgram{"Pelko Compressor - %s ...",           "Pelko", "Pelko Compressor", 1,
                                                "Choose the output Pelko filename...", ".plk"};

namespace {

std::string withoutExtension(const std::string& name) {
  const char* extension = HasExtension(name.c_str());
  // Cuts the name at the position `HasExtension` returns, or keeps the whole name when it returns
  // null.
  return extension ? name.substr(0, static_cast<std::size_t>(extension - name.c_str())) : name;
}

}  // namespace

CompressorJob::CompressorJob(const CompressorProgram& program, std::vector<std::string> inputs, bool batch,
                             DialogPlace place)
    : program_(&program), inputs_(std::move(inputs)), batch_(batch), place_(std::move(place)) {
  // In a batch, `output` is a folder and starts at the dialog's path; otherwise it is a file name
  // derived from the single input.
  output = batch_ ? place_.path : defaultOutputName(inputs_.front(), program_->outputKind);
}

std::optional<CompressorJob> CompressorJob::open(const CompressorProgram& program, const std::string& selection,
                                                 const DialogPlace& place, const FileProbe& files,
                                                 MessageBoxes& boxes) {
  const SelectionCheck checked = checkSelection(selection, true, boxes);
  if (!checked.proceed) return std::nullopt;
  if (checked.batch) return CompressorJob(program, selectionEntries(selection), true, place);
  // A detected sequence replaces the chosen file as the job's only input.
  const std::optional<std::string> sequence = detectSequence(checked.first, files, boxes);
  return CompressorJob(program, {sequence.value_or(checked.first)}, false, place);
}

std::string CompressorJob::caption() const {
  const std::string format = program_->captionFormat;
  const std::size_t at = format.find("%s");
  return format.substr(0, at) + inputs_.front() + format.substr(at + 2);
}

const char* CompressorJob::outputGroupTitle() const { return batch_ ? kOutputFolderGroup : " &Output file info: "; }

void CompressorJob::browseOutput(FileChoosers& choosers) {
  if (batch_) {
    choosers.chooseFolder(output, kChooseOutputFolder, place_.path);
    return;
  }
  // The save chooser is shown the name without its extension; `outputName` adds the program's
  // extension back when the chosen name has none.
  std::string name = withoutExtension(output);
  if (choosers.chooseSaveName(name, program_->outputKind, program_->saveTitle, place_.path)) output = name;
}

bool CompressorJob::check(MessageBoxes& boxes) const {
  // An output that is blank or only whitespace fails with a notice.
  if (!trimmed(output).empty()) return true;
  boxes.notice(kNoOutputName);
  return false;
}

std::string CompressorJob::outputName() const { return withExtensionWhenNone(output, program_->extension); }

std::string CompressorJob::runLine(const std::string& switches, const std::string& hintSwitch) const {
  // The launch line is the exe folder joined to the program and ".EXE", then the input/output
  // pair, the switches, the hint switch, and "/#" with the window handle.
  return place_.exeFolder + program_->program + ".EXE " + inOutPair(inputs_.front(), outputName()) + ' ' + switches +
         ' ' + hintSwitch + " /#" + std::to_string(place_.windowHandle);
}

std::vector<std::string> CompressorJob::batchTexts(const std::string& switches,
                                                   const std::function<std::string()>& hintSwitch) const {
  // A single job gives exactly one text and calls `hintSwitch` once.
  if (!batch_)
    return {batchText({program_->program, inOutPair(inputs_.front(), outputName()), switches, hintSwitch()})};
  std::vector<std::string> texts;
  for (const std::string& input : inputs_) {
    // Each input's output name is derived inside the output folder; unlike the single case, the
    // inputs and outputs are quoted separately.
    const std::string fileOutput = batchOutputName(output, input, program_->outputKind, place_.path);
    texts.push_back(
        batchText({program_->program, quotedIfBlank(input), quotedIfBlank(fileOutput), switches, hintSwitch()}));
  }
  return texts;
}

bool CompressorJob::run(const std::string& switches, DialogServices& services) const {
  // The hint file is written just before the launch, so its switch names a file that exists when
  // the tool starts.
  const std::string hintSwitch = writeHintFile(hint, services.tools.boxes);
  return runTool(runLine(switches, hintSwitch), program_->toolName, place_.path, services.tools);
}

// `batchTexts` calls the lambda once per text, so N inputs write N hint files.
void CompressorJob::sendBatch(const std::string& switches, DialogServices& services) const {
  // The tool deletes the hint file it reads, so every text gets its own.
  services.batchEditor.sendJob(batchTexts(switches, [&] { return writeHintFile(hint, services.tools.boxes); }));
}

}  // namespace frontend::dialogs
