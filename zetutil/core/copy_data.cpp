#include "zetutil/core/copy_data.h"

#include <map>
#include <mutex>
#include <utility>

#include "zetutil/core/window_messages.h"

namespace zet {
namespace {

// Held in a type of this file, so that the map's code stays private to the
// library instead of appearing among its exported symbols.
struct Registration {
  CopyDataReceiver receiver;
};

struct ReceiverRegistry {
  std::mutex mutex;
  std::map<void*, Registration> receivers;
};

ReceiverRegistry& registry() {
  static ReceiverRegistry instance;
  return instance;
}

}  // namespace

void registerCopyDataReceiver(void* window, CopyDataReceiver receiver) {
  if (!window || !receiver) return;
  ReceiverRegistry& shared = registry();
  std::lock_guard lock(shared.mutex);
  auto found = shared.receivers.find(window);
  if (found != shared.receivers.end()) {
    found->second.receiver = std::move(receiver);
  } else {
    shared.receivers.emplace(window, Registration{std::move(receiver)});
  }
}

void unregisterCopyDataReceiver(void* window) {
  ReceiverRegistry& shared = registry();
  std::lock_guard lock(shared.mutex);
  shared.receivers.erase(window);
}

std::intptr_t deliverCopyData(void* window, std::uintptr_t sender, std::uintptr_t dataValue,
                              std::uint32_t byteCount, const void* data) {
  CopyDataReceiver receiver;
  {
    ReceiverRegistry& shared = registry();
    std::lock_guard lock(shared.mutex);
    auto found = shared.receivers.find(window);
    if (found != shared.receivers.end()) receiver = found->second.receiver;
  }
  if (!receiver) return sendWindowMessage(window, kCopyDataMessage, sender, dataValue, byteCount, data);
  // The receiver runs without the lock so that it may register or
  // unregister windows itself.
  return receiver(sender, dataValue, byteCount, data);
}

}  // namespace zet
