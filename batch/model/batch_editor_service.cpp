/*
 * Answers the front end's messages on the local channel for the batch editor and, from a second
 * start, hands a list file to the editor already running. listen claims the peer name and builds
 * the service around the listener. The owner then calls serve each round, which passes each
 * waiting message to answer. answer queues command texts into the shared BatchQueue, reports
 * refusals through the callback, merges handed-over lists and sets the close flag that the owner
 * polls.
 */
#include "batch/model/batch_editor_service.h"

#include <fstream>
#include <iterator>

#include "batch/model/batch_list_file.h"
#include "frontend/model/batch_editor.h"
#include "platform/file.h"

namespace batch {
namespace {

// The front end's texts end with their NUL.
std::string textOf(const std::vector<std::uint8_t>& data) {
  // Data with no NUL is taken whole, and bytes after the first NUL are dropped, so "cd x\0junk"
  // gives "cd x".
  std::string text(data.begin(), data.end());
  const std::size_t end = text.find('\0');
  if (end != std::string::npos) text.resize(end);
  return text;
}

}  // namespace

std::unique_ptr<BatchEditorService> BatchEditorService::listen(BatchQueue& queue, std::string listPath,
                                                               Report report, std::string& reason) {
  // When the name cannot be claimed, the listener fills reason and no service is made.
  auto listener = platform::LocalChannelListener::listen(frontend::kBatchEditorPeer, reason);
  if (!listener) return nullptr;
  return std::unique_ptr<BatchEditorService>(
      new BatchEditorService(queue, std::move(listPath), std::move(report), std::move(listener)));
}

BatchEditorService::BatchEditorService(BatchQueue& queue, std::string listPath, Report report,
                                       std::unique_ptr<platform::LocalChannelListener> listener)
    : queue_(queue), listPath_(std::move(listPath)), report_(std::move(report)), listener_(std::move(listener)) {}

void BatchEditorService::serve() {
  listener_->serve([this](const platform::LocalMessage& message) { return answer(message); });
}

std::int64_t BatchEditorService::answer(const platform::LocalMessage& message) {
  switch (message.message) {
    case frontend::kFindBatchEditor:
      return frontend::kBatchEditorAnswer;
    case frontend::kCopyDataMessage: {
      // Copy-data with any other tag is answered 0, as not taken.
      if (message.value != frontend::kCommandTextTag) return 0;
      const std::string text = textOf(message.data);
      // The sender's id picks the folder that the queue keeps for that sender's own cd texts.
      const auto refusal = queue_.addText(text, message.sender);
      // The front end offers a refused text again and again for a second;
      // once is enough to say why.
      if (refusal && report_ && text != lastRefused_) report_(*refusal);
      // A text that is taken clears the memory, so the same text refused again later is told
      // again.
      lastRefused_ = refusal ? text : std::string();
      return refusal ? 0 : 1;
    }
    case kHandOverBatchList: {
      const std::string path = textOf(message.data);
      // Taking its own list would queue every job twice, so the same path, or another path to the
      // same file, is only acknowledged.
      if (path == listPath_ || platform::sameExistingFile(path.c_str(), listPath_.c_str())) return 1;
      // A list not written yet holds no job.
      std::ifstream in(path, std::ios::binary);
      if (!in) return 1;
      const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
      // The handed-over jobs join the end of this queue.
      for (const std::string& refusal : readListFileText(text, queue_)) {
        if (report_) report_(refusal);
      }
      // The list counts as taken even when some of its lines were refused.
      return 1;
    }
    case kCloseBatchEditor:
      closeRequested_ = true;
      return 1;
    default:
      return 0;
  }
}

bool handOverToRunningEditor(const std::string& listPath) {
  platform::LocalMessage handshake;
  handshake.message = frontend::kFindBatchEditor;
  const auto found = platform::sendLocalMessage(frontend::kBatchEditorPeer, handshake,
                                                static_cast<int>(frontend::kBatchEditorMilliseconds));
  // No reply, or a reply that is not the editor's answer, means no editor is running.
  if (found != frontend::kBatchEditorAnswer) return false;
  platform::LocalMessage handOver;
  handOver.message = kHandOverBatchList;
  handOver.data.assign(listPath.begin(), listPath.end());
  // The path goes with its NUL, as textOf expects.
  handOver.data.push_back(0);
  const auto taken = platform::sendLocalMessage(frontend::kBatchEditorPeer, handOver,
                                                static_cast<int>(frontend::kBatchEditorMilliseconds));
  return taken && *taken != 0;
}

}  // namespace batch
