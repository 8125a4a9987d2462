// Where zetutil's own messages and questions go. The default presenter uses
// the terminal: messages on stderr, questions answered on a terminal, the
// default button's answer when standard input is not a terminal. The window
// view of the library (and tests) install their own presenter.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace zet {

enum class MessageIcon { Information, Question, Stop };
enum class MessageButtons { Ok, OkCancel, YesNo, YesNoCancel };
enum class MessageAnswer { Ok, Cancel, Yes, No };

struct MessageBox {
  std::string text;
  std::string caption;
  MessageIcon icon = MessageIcon::Information;
  MessageButtons buttons = MessageButtons::Ok;
  // Index of the default button among `buttons`; an index the buttons do
  // not have means the first.
  int defaultButton = 0;
  // The window the box belongs to; a key, never looked behind.
  void* owner = nullptr;
  // The cancel question: a Ctrl-C while it waits answers Yes.
  bool interruptAnswersYes = false;
};

class MessagePresenter {
 public:
  virtual ~MessagePresenter() = default;
  virtual MessageAnswer present(const MessageBox& box) = 0;
};

MessagePresenter& messagePresenter();
// Null restores the terminal presenter. The presenter must outlive its use.
void setMessagePresenter(MessagePresenter* presenter);
bool usingTerminalPresenter();

// The answers of the buttons in the order they are shown. Inline, because
// the window views' library, which shares no code with zetutil, needs them
// too.
inline std::vector<MessageAnswer> buttonAnswers(MessageButtons buttons) {
  switch (buttons) {
    case MessageButtons::OkCancel:
      return {MessageAnswer::Ok, MessageAnswer::Cancel};
    case MessageButtons::YesNo:
      return {MessageAnswer::Yes, MessageAnswer::No};
    case MessageButtons::YesNoCancel:
      return {MessageAnswer::Yes, MessageAnswer::No, MessageAnswer::Cancel};
    case MessageButtons::Ok:
      break;
  }
  return {MessageAnswer::Ok};
}

inline MessageAnswer defaultAnswer(const MessageBox& box) {
  const std::vector<MessageAnswer> answers = buttonAnswers(box.buttons);
  const bool valid = box.defaultButton >= 0 && static_cast<std::size_t>(box.defaultButton) < answers.size();
  return answers[valid ? static_cast<std::size_t>(box.defaultButton) : 0];
}

// Shortcuts for a box with only OK, and for a Yes/No question (true for Yes).
void showMessage(const std::string& text, const std::string& caption, MessageIcon icon, void* owner = nullptr);
bool askYesNo(const std::string& question, const std::string& caption, bool noIsDefault, void* owner = nullptr);

}  // namespace zet
