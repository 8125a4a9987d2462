// The status window on a terminal: the status text as one line on stderr,
// rewritten in place on a terminal; written to a file or pipe at most once
// a second, and the last text at the end, so that logs stay short.
#pragma once

#include <chrono>
#include <string>

#include "zetutil/status/status_view.h"

namespace zet {

class TerminalStatusView final : public StatusView {
 public:
  TerminalStatusView();

  void* handle() const override;
  bool exists() const override { return true; }
  bool visible() const override { return shown_; }
  bool asksOnTerminal() const override { return true; }
  void show() override { shown_ = true; }
  void showText(const std::string& text) override;
  bool pump() override { return false; }
  void bringToFront() override {}
  // The text stays on the terminal after the program ends, so there is no
  // window to keep open for the user: the wait is over at once.
  void waitForDone(const std::function<bool()>&) override {}
  void close(const std::string& finalReport) override;

 private:
  using Clock = std::chrono::steady_clock;
  static constexpr std::chrono::milliseconds kLineInterval{1000};

  const bool rewritesInPlace_;
  bool shown_ = false;
  bool anyLineWritten_ = false;
  Clock::time_point lastLine_{};
  // A text not yet written because the last line is less than a second old.
  std::string unwritten_;
};

}  // namespace zet
