// The status window's state without any window: its texts, the press
// counter, the cancelled state, the question cycle and the closing rule.
// The window functions of zetutil drive it and show it through a view.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace zet {

class StatusModel {
 public:
  // Asks a question and returns true for Yes.
  using Asker = std::function<bool(const std::string& question, bool noIsDefault)>;
  using CancelCallback = void (*)();

  static constexpr const char* kCancelQuestion = "Do you want to cancel?";

  void init(void* instance, void* owner, bool noWait);
  void* instance() const { return instance_; }
  void* owner() const { return owner_; }

  // A new window: the texts start over, the cancelled state does not.
  void open(std::string title, std::string subtitle, CancelCallback onCancel);
  const std::string& title() const { return title_; }
  const std::string& subtitle() const { return subtitle_; }
  const std::string& text() const { return text_; }
  void setText(std::string text) { text_ = std::move(text); }

  // A press of Cancel (the button, the close box, a logout, Ctrl-C): counts
  // it, and unless the work is already cancelled asks whether to cancel.
  // On Yes the state becomes cancelled for good and the callback runs once.
  bool requestCancel(const Asker& ask);
  // Asks through `ask` and leaves the question and its answer as the text.
  bool askQuestion(const std::string& question, bool noIsDefault, const Asker& ask);
  bool cancelled() const { return cancelled_; }
  std::uint8_t presses() const { return presses_; }

  // The owner's copy of the last state: title, " - ", subtitle, CR LF, two
  // blanks, status text.
  std::string finalReport() const;
  // The window messages belong to: the status window while it is visible,
  // else the owner.
  void* messageOwner(void* statusWindow, bool visible) const;

  // The first step of closing. Waiting for "&Done" only makes sense for a
  // visible window of a caller that allows it; it ends the questions (the
  // state becomes cancelled) and remembers the presses, so that the next
  // press ends the wait.
  bool beginClose(bool wait, bool visible);
  bool doneWaitOver() const { return presses_ != pressesAtClose_; }

 private:
  void* instance_ = nullptr;
  void* owner_ = nullptr;
  bool noWait_ = false;
  std::string title_;
  std::string subtitle_;
  std::string text_;
  CancelCallback onCancel_ = nullptr;
  bool cancelled_ = false;
  // A byte, as the press counter of the window always was: only its change
  // matters.
  std::uint8_t presses_ = 0;
  std::uint8_t pressesAtClose_ = 0;
};

}  // namespace zet
