// A peer of the local channel that answers on a thread of its own until it
// goes, as another program's event loop would, recording what it was sent.
#pragma once

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/local_channel.h"

namespace zet::testing {

class LocalChannelPeer {
 public:
  // Listens under `peer`; `answer` is every message's answer. listening()
  // says whether that worked.
  LocalChannelPeer(const std::string& peer, std::int64_t answer)
      : listener_(platform::LocalChannelListener::listen(peer, reason_)), thread_([this, answer] {
          while (listener_ && !stop_) {
            listener_->serve(
                [&](const platform::LocalMessage& message) {
                  std::lock_guard lock(mutex_);
                  received_.push_back(message);
                  return answer;
                },
                200);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
          }
        }) {}
  ~LocalChannelPeer() {
    stop_ = true;
    thread_.join();
  }
  LocalChannelPeer(const LocalChannelPeer&) = delete;
  LocalChannelPeer& operator=(const LocalChannelPeer&) = delete;

  bool listening() const { return listener_ != nullptr; }
  const std::string& reason() const { return reason_; }

  std::vector<platform::LocalMessage> received() const {
    std::lock_guard lock(mutex_);
    return received_;
  }

 private:
  std::string reason_;
  std::unique_ptr<platform::LocalChannelListener> listener_;
  std::atomic<bool> stop_{false};
  mutable std::mutex mutex_;
  std::vector<platform::LocalMessage> received_;
  std::thread thread_;
};

}  // namespace zet::testing
