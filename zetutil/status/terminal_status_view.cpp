/*
 * Shows status text on stderr through terminalOutput(). When stderr is a terminal, the text is
 * rewritten in place. Otherwise it is written as lines at most once per kLineInterval, and the
 * newest skipped text is kept for close to write before the report.
 */
#include "zetutil/status/terminal_status_view.h"

#include "platform/terminal.h"
#include "zetutil/core/terminal_output.h"

namespace zet {

TerminalStatusView::TerminalStatusView() : rewritesInPlace_(platform::standardErrorIsTerminal()) {}

void* TerminalStatusView::handle() const { return const_cast<TerminalStatusView*>(this); }

void TerminalStatusView::showText(const std::string& text) {
  if (!shown_) return;
  if (rewritesInPlace_) {
    terminalOutput().showProgress(text);
    return;
  }
  const Clock::time_point now = Clock::now();
  // Example: texts at 0, 400 and 1200 ms; the second is only kept, and the third is written and
  // clears it.
  if (anyLineWritten_ && now - lastLine_ < kLineInterval) {
    unwritten_ = text;
    return;
  }
  terminalOutput().writeLine(fitProgressLine(text, 0));
  anyLineWritten_ = true;
  lastLine_ = now;
  unwritten_.clear();
}

void TerminalStatusView::close(const std::string& finalReport) {
  if (!unwritten_.empty()) terminalOutput().writeLine(fitProgressLine(unwritten_, 0));
  // The report's line break is CR LF; a terminal line ends with LF alone.
  std::string report = finalReport;
  const std::size_t carriageReturn = report.find("\r\n");
  // Only the first CR LF loses its CR.
  if (carriageReturn != std::string::npos) report.erase(carriageReturn, 1);
  terminalOutput().writeLine(report);
}

}  // namespace zet
