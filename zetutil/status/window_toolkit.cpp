#include "zetutil/status/window_toolkit.h"

#include <cstdlib>

#include "platform/display.h"
#include "platform/shared_library.h"

namespace zet {
namespace {

// The window toolkit's core library is already in the process when the
// program itself runs Qt; then its application may be used even without a
// display of our own finding (an offscreen test, say).
constexpr const char* kToolkitCoreLibrary = "libQt6Core.so.6";

WindowToolkit* loadToolkit() {
  if (std::getenv("ZET_NO_GUI")) return nullptr;
  const bool displayFound = platform::displayReachable();
  if (!displayFound && !platform::libraryAlreadyLoaded(kToolkitCoreLibrary)) return nullptr;
  // The view library sits beside the library this code is part of.
  void* library =
      platform::loadLibraryBeside(reinterpret_cast<const void*>(&windowToolkit), kWindowToolkitLibrary, nullptr);
  auto entry = reinterpret_cast<WindowToolkitEntry>(platform::librarySymbol(library, kWindowToolkitEntryName));
  return entry ? entry(kWindowToolkitInterfaceVersion, displayFound) : nullptr;
}

}  // namespace

WindowToolkit* windowToolkit() {
  static WindowToolkit* const toolkit = loadToolkit();
  return toolkit;
}

void useWindowPresenter() {
  if (!usingTerminalPresenter()) return;
  if (WindowToolkit* toolkit = windowToolkit()) setMessagePresenter(&toolkit->presenter());
}

}  // namespace zet
