// Windows of the toolkit that accept data from CopyData register here. A
// window handle is only a key: CopyData never looks behind it. Data for a
// handle that nobody registered goes to the program listening for that
// window value (window_messages.h), else nowhere, as data for a closed
// window would.
#pragma once

#include <cstdint>
#include <functional>

namespace zet {

// Called on the sender's thread; its result is CopyData's result.
using CopyDataReceiver =
    std::function<std::intptr_t(std::uintptr_t sender, std::uintptr_t dataValue, std::uint32_t byteCount,
                                const void* data)>;

// Replaces an earlier receiver of the same window.
void registerCopyDataReceiver(void* window, CopyDataReceiver receiver);
void unregisterCopyDataReceiver(void* window);

// Hands the data to the window's receiver, or else to the program behind
// the window value, and returns its answer; 0 when neither takes it.
std::intptr_t deliverCopyData(void* window, std::uintptr_t sender, std::uintptr_t dataValue,
                              std::uint32_t byteCount, const void* data);

}  // namespace zet
