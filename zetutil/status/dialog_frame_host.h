// zetutil's side of a running dialog frame, as the window view sees it. The
// view calls these on the window thread, except the end of the work, which
// comes from the work thread.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace zet {

class DialogFrameHost {
 public:
  virtual void* owner() const = 0;
  virtual int showCommand() const = 0;
  virtual std::string iconFile() const = 0;
  // The caller's factory: the dialog, or null.
  virtual void* makeDialog() = 0;
  // The dialog is up: its handle and title are what the questions of the
  // work use from now on.
  virtual void dialogMade(void* dialog, const std::string& title) = 0;
  virtual void dialogTitleChanged(const std::string& title) = 0;
  // Starts the work on its own thread; `ended` runs on that thread with the
  // result, and the work counts as done after it returned.
  virtual void startWork(std::function<void(std::int32_t result)> ended) = 0;
  virtual bool workDone() const = 0;
  virtual bool autoClose() const = 0;
  virtual void setAutoClose() = 0;
  // The command handler's answer for a control; 1 when there is none.
  virtual std::int32_t command(std::int32_t control) = 0;
  // Whether the filter took the event (non-zero answer); false without one.
  virtual bool filterTakes(std::uint32_t eventType) = 0;
  virtual void timerTick() = 0;
  // The dialog is gone: questions go to the owner again.
  virtual void dialogGone() = 0;

 protected:
  ~DialogFrameHost() = default;
};

}  // namespace zet
