// Standard error as the terminal form of zetutil's windows writes it: one
// progress line that is rewritten in place, and whole lines (messages,
// questions, reports) that first end a progress line still open.
#pragma once

#include <string>

namespace zet {

class TerminalOutput {
 public:
  // Rewrites the progress line; only for a terminal. The text is cut to the
  // terminal's width so that it never wraps onto a second line.
  void showProgress(const std::string& text);
  void writeLine(const std::string& text);
  // A question's prompt: no line end, the answer is typed behind it.
  void writePrompt(const std::string& text);
};

TerminalOutput& terminalOutput();

// The text cut to at most `columns` - 1 bytes without splitting a UTF-8
// character, control characters made blanks; the column left free keeps
// the cursor off the terminal's last column, where it would wrap.
std::string fitProgressLine(const std::string& text, int columns);

}  // namespace zet
