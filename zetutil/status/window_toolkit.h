// The window views of zetutil. They live in a library of their own
// (libzetutil-qt.so) that is loaded the first time a window is needed, so
// that libzetutil.so never links the window toolkit: headless programs,
// fuzz targets and sanitizer runs of them never load it. The two libraries
// meet only through these abstract classes and the one entry point below.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "zetutil/core/message_presenter.h"
#include "zetutil/status/status_view.h"

namespace zet {

class DialogFrameHost;
namespace output {
class AviCodecChoiceModel;
}

struct StatusWindowSetup {
  std::string title;
  std::string subtitle;
  // Empty for no icon.
  std::string iconFile;
  // Readable while a Ctrl-C waits to be taken; -1 when none are recorded.
  int interruptDescriptor = -1;
};

class WindowToolkit {
 public:
  // Null when the window cannot be made on this thread.
  virtual std::unique_ptr<StatusView> openStatusWindow(const StatusWindowSetup& setup,
                                                       StatusViewEvents& events) = 0;
  // Message boxes that may be asked from any thread.
  virtual MessagePresenter& presenter() = 0;
  // Makes the dialog, runs the host's work and returns once the dialog is
  // gone and the work has ended; false at once when no dialog could be made
  // (the host's factory made none, or this is not the window thread).
  virtual bool runDialogFrame(DialogFrameHost& host) = 0;
  // Timer 1 of the dialog the frame runs; from any thread. False without a
  // dialog.
  virtual bool startDialogTimer(std::uint32_t milliseconds) = 0;
  // Shows AVI output's codec dialog over `owner` (may be null) until the
  // user answers into the model; false at once when no dialog could be made
  // (this is not the window thread).
  virtual bool runAviCodecDialog(output::AviCodecChoiceModel& model, void* owner) = 0;

 protected:
  ~WindowToolkit() = default;
};

// The toolkit of this process, loaded on first need: null with ZET_NO_GUI
// set, without a reachable display or a running Qt application, or when the
// view library cannot be loaded. The answer is kept for the process.
WindowToolkit* windowToolkit();

// Message boxes go to the toolkit's presenter from the first box on, unless
// someone installed a presenter of their own.
void useWindowPresenter();

// The view library's one entry point, looked up by this name: returns its
// toolkit, or null when the interface version is not its own or there is no
// application to show windows in (one is made only when allowed: the
// display was found reachable).
using WindowToolkitEntry = WindowToolkit* (*)(int interfaceVersion, bool mayCreateApplication);
inline constexpr const char* kWindowToolkitEntryName = "ZetWindowToolkit";
inline constexpr const char* kWindowToolkitLibrary = "libzetutil-qt.so";
inline constexpr int kWindowToolkitInterfaceVersion = 2;

}  // namespace zet
