/*
 * Sends zetutil's messages and questions to whichever presenter is installed, and falls back to a
 * built-in terminal presenter when none is. The terminal presenter writes a box with one button as
 * an "error:" or "note:" line and returns that button's answer. For several buttons it prompts,
 * for example "Title: text [Y/n]", and reads lines until one matches a button's word or first
 * letter. With no terminal on standard input, at end of input, or on an interrupt, it echoes and
 * returns the default answer. The installed pointer is atomic, so one thread can swap the
 * presenter while others read it.
 */
#include "zetutil/core/message_presenter.h"

#include <atomic>
#include <cctype>

#include "platform/interrupt.h"
#include "platform/terminal.h"
#include "zetutil/core/terminal_output.h"

namespace zet {
namespace {

// What a button is called on the terminal; its first letter answers too.
const char* answerWord(MessageAnswer answer) {
  switch (answer) {
    case MessageAnswer::Ok:
      return "ok";
    case MessageAnswer::Cancel:
      return "cancel";
    case MessageAnswer::Yes:
      return "yes";
    case MessageAnswer::No:
      return "no";
  }
  return "";
}

std::string lowered(const std::string& text) {
  std::string result = text;
  for (char& byte : result) byte = static_cast<char>(std::tolower(static_cast<unsigned char>(byte)));
  return result;
}

// "[y/N/c]": the choices' first letters, the default one in capitals.
std::string choices(const std::vector<MessageAnswer>& answers, MessageAnswer fallback) {
  std::string text = "[";
  for (const MessageAnswer answer : answers) {
    // Each choice after the first gets a '/' before it; OkCancel with Ok as default gives "[O/c]".
    if (text.size() > 1) text += '/';
    const char letter = answerWord(answer)[0];
    text += answer == fallback ? static_cast<char>(std::toupper(static_cast<unsigned char>(letter))) : letter;
  }
  return text + "]";
}

std::string withCaption(const MessageBox& box) {
  // With no caption, the text stands alone without a leading ": ".
  return box.caption.empty() ? box.text : box.caption + ": " + box.text;
}

class TerminalPresenter final : public MessagePresenter {
 public:
  MessageAnswer present(const MessageBox& box) override {
    const std::vector<MessageAnswer> answers = buttonAnswers(box.buttons);
    const MessageAnswer fallback = defaultAnswer(box);
    // A box with a single button asks nothing: it is written as one line, and its only answer is
    // returned.
    if (answers.size() == 1) {
      terminalOutput().writeLine(std::string(box.icon == MessageIcon::Stop ? "error: " : "note: ") +
                                 withCaption(box));
      return fallback;
    }
    const std::string prompt = withCaption(box) + " " + choices(answers, fallback) + " ";
    // Input that is not a terminal cannot be answered, so the prompt is written with the default's
    // word after it.
    if (!platform::standardInputIsTerminal()) {
      terminalOutput().writeLine(prompt + answerWord(fallback));
      return fallback;
    }
    for (;;) {
      terminalOutput().writePrompt(prompt);
      std::string line;
      switch (platform::readLineOrInterrupt(line)) {
        case platform::LineRead::Ended:
          // End of input takes the default, echoed so that the prompt line is completed.
          terminalOutput().writeLine(answerWord(fallback));
          return fallback;
        case platform::LineRead::Interrupted:
          // Other questions leave the press waiting: whoever pumps next
          // treats it as a press of Cancel.
          if (box.interruptAnswersYes && platform::takeInterrupt()) {
            terminalOutput().writeLine(answerWord(MessageAnswer::Yes));
            return MessageAnswer::Yes;
          }
          terminalOutput().writeLine(answerWord(fallback));
          return fallback;
        case platform::LineRead::Line:
          break;
      }
      // An empty line takes the default. Input is lowered, so "Y" and "yes" both match Yes, while
      // "ye" matches nothing and the prompt repeats.
      if (line.empty()) return fallback;
      const std::string typed = lowered(line);
      for (const MessageAnswer answer : answers) {
        const std::string word = answerWord(answer);
        if (typed == word || typed == word.substr(0, 1)) return answer;
      }
    }
  }
};

// A null installedPresenter selects this presenter, which lives for the whole program.
TerminalPresenter terminalPresenter;
std::atomic<MessagePresenter*> installedPresenter{nullptr};

}  // namespace

MessagePresenter& messagePresenter() {
  // Acquire pairs with the release store in setMessagePresenter, so a presenter that was set up
  // before being installed is seen fully set up.
  MessagePresenter* presenter = installedPresenter.load(std::memory_order_acquire);
  return presenter ? *presenter : terminalPresenter;
}

void setMessagePresenter(MessagePresenter* presenter) {
  installedPresenter.store(presenter, std::memory_order_release);
}

// True before any presenter is installed and after null is set.
bool usingTerminalPresenter() { return installedPresenter.load(std::memory_order_acquire) == nullptr; }

void showMessage(const std::string& text, const std::string& caption, MessageIcon icon, void* owner) {
  MessageBox box;
  box.text = text;
  box.caption = caption;
  box.icon = icon;
  box.owner = owner;
  // The answer is dropped: a box with only OK can give nothing else.
  messagePresenter().present(box);
}

bool askYesNo(const std::string& question, const std::string& caption, bool noIsDefault, void* owner) {
  MessageBox box;
  box.text = question;
  box.caption = caption;
  box.icon = MessageIcon::Question;
  box.buttons = MessageButtons::YesNo;
  // Index 1 of YesNo is No, so noIsDefault makes No the default answer.
  box.defaultButton = noIsDefault ? 1 : 0;
  box.owner = owner;
  return messagePresenter().present(box) == MessageAnswer::Yes;
}

}  // namespace zet
