// The batch editor client.
#include "frontend/model/batch_editor.h"

#include "frontend/model/run_tool.h"
#include "frontend/model/selection.h"
#include "platform/clock.h"
#include "zetutil.h"

namespace frontend {
namespace {

// Between two tries: the editor that was just started needs time to listen.
constexpr std::uint32_t kRetryMilliseconds = 20;

}  // namespace

BatchEditorClient::BatchEditorClient(LocalChannel& channel, ProgramStarter& starter, MessageBoxes& boxes,
                                     std::string programFolder, std::string workingFolder,
                                     std::uint64_t windowHandle)
    : channel_(channel),
      starter_(starter),
      boxes_(boxes),
      programFolder_(std::move(programFolder)),
      workingFolder_(std::move(workingFolder)),
      windowHandle_(windowHandle) {}

// A window handle of 42 gives " /#42", with the leading blank, so it can be appended straight to a
// command line.
std::string BatchEditorClient::handleSwitch() const { return " /#" + std::to_string(windowHandle_); }

// Each send waits at most the time still left in this search, so one search stays within
// kBatchEditorMilliseconds however many tries it takes.
bool BatchEditorClient::findEditor() {
  const std::uint32_t start = ZetTimerRead();
  bool started = false;
  platform::LocalMessage handshake;
  handshake.message = kFindBatchEditor;
  handshake.sender = windowHandle_;
  // elapsed is an unsigned difference, so it stays correct even if the 32-bit timer wraps between
  // start and now.
  for (std::uint32_t elapsed = 0; elapsed < kBatchEditorMilliseconds; elapsed = ZetTimerRead() - start) {
    const auto answer =
        channel_.send(kBatchEditorPeer, handshake, static_cast<int>(kBatchEditorMilliseconds - elapsed));
    // A null answer, meaning no reply came, compares unequal and leads to a start and then a
    // retry.
    if (answer == kBatchEditorAnswer) return true;
    if (!started) {
      started = true;
      // programFolder_ is joined without a separator, so it must end in one. With "/opt/zet/" this
      // runs /opt/zet/ZetBatch.EXE "/opt/zet/Default.zlst" /#42 /D.
      startOrReport(programFolder_ + "ZetBatch.EXE \"" + programFolder_ + "Default.zlst\"" + handleSwitch() + " /D",
                    workingFolder_, kSchedulerFailed, starter_, boxes_);
    }
    // The pause gives the editor just started time to begin listening before the next handshake.
    platform::sleepMilliseconds(kRetryMilliseconds);
  }
  return false;
}

// A delivery can take up to two periods: one for findEditor and one for the offers. A null or zero
// reply counts as not taken, and the text is offered again.
BatchEditorClient::Delivery BatchEditorClient::send(const std::string& text) {
  if (!findEditor()) return Delivery::NoEditor;
  platform::LocalMessage copyData;
  copyData.message = kCopyDataMessage;
  copyData.sender = windowHandle_;
  copyData.value = kCommandTextTag;
  copyData.data.assign(text.begin(), text.end());
  // The editor receives the text with a terminating NUL byte.
  copyData.data.push_back(0);
  const std::uint32_t start = ZetTimerRead();
  for (std::uint32_t elapsed = 0; elapsed < kBatchEditorMilliseconds; elapsed = ZetTimerRead() - start) {
    const auto reply = channel_.send(kBatchEditorPeer, copyData, static_cast<int>(kBatchEditorMilliseconds - elapsed));
    if (reply && *reply != 0) return Delivery::Queued;
    platform::sleepMilliseconds(kRetryMilliseconds);
  }
  return Delivery::Refused;
}

// A Refused text is neither counted nor allowed to stop the job; only NoEditor ends it. For
// example, with three commands there are four texts, and if the second finds no editor the notice
// reads "3 of the 4".
std::size_t BatchEditorClient::sendJob(const std::vector<std::string>& commands) {
  std::vector<std::string> texts{"cd " + workingFolder_};
  texts.insert(texts.end(), commands.begin(), commands.end());
  std::size_t queued = 0;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    const Delivery delivery = send(texts[i]);
    if (delivery == Delivery::Queued) ++queued;
    if (delivery != Delivery::NoEditor) continue;
    // Every further search would wait its full time for the same absent
    // editor.
    boxes_.notice("No batch editor answered: " + std::to_string(texts.size() - i) + " of the " +
                  std::to_string(texts.size()) + " texts of this batch job were not queued.");
    break;
  }
  return queued;
}

// The extension is taken from the whole selection text. With a ".zlst" selection only the last
// entry is opened. Otherwise the editor is found or started, and the result of that is not used.
void BatchEditorClient::openEditor(const std::string& selection) {
  if (equalsIgnoringCase(lastExtension(selection), ".zlst")) {
    const std::vector<std::string> entries = selectionEntries(selection);
    if (refuseNamesWithQuotes(entries, boxes_)) return;
    startOrReport(programFolder_ + "ZetBatch.EXE \"" + entries.back() + "\"" + handleSwitch(), workingFolder_,
                  kSchedulerFailed, starter_, boxes_);
    return;
  }
  findEditor();
}

}  // namespace frontend
