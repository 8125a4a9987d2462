// The batch editor's side of the front end's protocol on the local channel:
// the handshake that finds the editor, each command text (copy-data, tag 1)
// queued with a reply saying whether it was taken, and a list file handed
// over by a second start of the editor.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "batch/model/batch_queue.h"
#include "platform/local_channel.h"

namespace batch {

// A second start of the editor sends the full path of its list file; the
// running editor takes the list's jobs into its queue (its own list file it
// holds already). Numbered after the front end's handshake.
inline constexpr std::uint32_t kHandOverBatchList = 18501;

// Asks the running editor to end, as closing its window would; numbered as
// the window message for that.
inline constexpr std::uint32_t kCloseBatchEditor = 0x0010;

class BatchEditorService {
 public:
  // Refusals (texts not queued) are told through `report`.
  using Report = std::function<void(const std::string&)>;

  // Listens under the front end's name for the editor; nothing, with the
  // reason, when another editor listens there already.
  static std::unique_ptr<BatchEditorService> listen(BatchQueue& queue, std::string listPath, Report report,
                                                    std::string& reason);

  // Answers every sender waiting now; returns at once when none waits.
  void serve();
  // Readable when a sender waits, for the owner's event loop.
  int descriptor() const { return listener_->descriptor(); }
  // A sender asked the editor to end.
  bool closeRequested() const { return closeRequested_; }

  // The answer to one message, as the listener gives it back.
  std::int64_t answer(const platform::LocalMessage& message);

 private:
  BatchEditorService(BatchQueue& queue, std::string listPath, Report report,
                     std::unique_ptr<platform::LocalChannelListener> listener);

  BatchQueue& queue_;
  std::string listPath_;
  Report report_;
  std::unique_ptr<platform::LocalChannelListener> listener_;
  bool closeRequested_ = false;
  std::string lastRefused_;
};

// Hands the list file over to an editor that is running already: true when
// one answered the handshake and took the list.
bool handOverToRunningEditor(const std::string& listPath);

}  // namespace batch
