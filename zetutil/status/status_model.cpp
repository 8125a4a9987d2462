/*
 * Keeps the status window's state apart from any window: the cancel question cycle, the final
 * report, the owner of messages and the rule for waiting at close.
 */
#include "zetutil/status/status_model.h"

#include <utility>

namespace zet {

void StatusModel::init(void* instance, void* owner, bool noWait) {
  instance_ = instance;
  owner_ = owner;
  noWait_ = noWait;
}

void StatusModel::open(std::string title, std::string subtitle, CancelCallback onCancel) {
  title_ = std::move(title);
  subtitle_ = std::move(subtitle);
  text_ = "Loading...";
  onCancel_ = onCancel;
}

bool StatusModel::requestCancel(const Asker& ask) {
  ++presses_;
  // Once the state is cancelled, presses are only counted: no question is asked and the callback
  // does not run again.
  if (cancelled_) return true;
  if (askQuestion(kCancelQuestion, /*noIsDefault=*/true, ask)) {
    cancelled_ = true;
    if (onCancel_) onCancel_();
  }
  return cancelled_;
}

bool StatusModel::askQuestion(const std::string& question, bool noIsDefault, const Asker& ask) {
  const bool yes = ask(question, noIsDefault);
  // The answer replaces the status text, for example "Do you want to cancel? No."
  text_ = question + (yes ? " Yes." : " No.");
  return yes;
}

std::string StatusModel::finalReport() const { return title_ + " - " + subtitle_ + "\r\n  " + text_; }

void* StatusModel::messageOwner(void* statusWindow, bool visible) const {
  return statusWindow && visible ? statusWindow : owner_;
}

bool StatusModel::beginClose(bool wait, bool visible) {
  if (!wait || noWait_ || !visible) return false;
  // Marking the state cancelled makes later presses skip the question. The saved count lets
  // doneWaitOver see the next press, even when the byte wraps from 255 to 0.
  cancelled_ = true;
  pressesAtClose_ = presses_;
  return true;
}

}  // namespace zet
