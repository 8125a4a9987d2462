// What shows the status window: a Qt window, or the terminal's progress
// line. The status window functions keep the state (status_model.h) and
// tell the view what to show; the view reports presses back.
#pragma once

#include <functional>
#include <string>

namespace zet {

class StatusViewEvents {
 public:
  // A press of Cancel (the button, the close box, a logout): true when the
  // work is cancelled, after which a window closes itself.
  virtual bool cancelPressed() = 0;
  // The interrupt descriptor became readable: take the recorded presses.
  virtual void interruptsWaiting() = 0;
  // The window came back from being minimised.
  virtual void restored() = 0;

 protected:
  ~StatusViewEvents() = default;
};

class StatusView {
 public:
  virtual ~StatusView() = default;

  // The window's handle for owners of message boxes and as the sender of
  // the final report.
  virtual void* handle() const = 0;
  // False once the user closed the window.
  virtual bool exists() const = 0;
  virtual bool visible() const = 0;
  // Questions of this view are asked on the terminal.
  virtual bool asksOnTerminal() const = 0;

  // Shows a window that is neither visible nor minimised and brings it to
  // the front.
  virtual void show() = 0;
  virtual void showText(const std::string& text) = 0;
  // Handles what is waiting; true when the window was closed since the last
  // call (the window's quit message).
  virtual bool pump() = 0;
  // After a message box: the window comes back to the front, its button
  // takes the focus.
  virtual void bringToFront() = 0;
  // The button becomes "&Done"; returns once `over` holds or the window is
  // gone.
  virtual void waitForDone(const std::function<bool()>& over) = 0;
  // The last thing shown before the window goes.
  virtual void close(const std::string& finalReport) = 0;
};

}  // namespace zet
