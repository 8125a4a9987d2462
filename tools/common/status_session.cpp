/*
 * Runs one process-wide status window. The constructor opens it and publishes the session in
 * openSession, through which the context-free library callback routes errors and progress texts.
 * Only the thread that built the session touches the window; other threads queue errors under the
 * mutex and read the cancel flag. The queue is drained at the window thread's next progress call
 * or at close. Cancel arrives from the window or from Ctrl-C through one atomic flag. close clears
 * openSession before closing the window, so later callbacks find no session.
 */
#include "tools/common/status_session.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>

#include "platform/display.h"
#include "tools/common/exit_status.h"
#include "tools/common/frontend_command_line.h"
#include "zetutil.h"

namespace zet::tool {
namespace {

// Set by the window's Cancel (after its question) or by Ctrl-C; read by the
// libraries' callbacks on any thread.
std::atomic<bool> cancelPressed{false};
// Only sets the flag; the job sees it at its next progress or cancelled call.
void ZET_CALL onCancel() { cancelPressed = true; }

// The session the context-free callbacks report to.
std::atomic<StatusSession*> openSession{nullptr};

// Media input's levels: 2 an error that ends the operation, 4 a warning;
// sound input's: 2 an error. Everything else is progress.
constexpr std::uint32_t kErrorLevel = 2;

std::uint8_t report(const char* text, std::uint32_t level) {
  StatusSession* session = openSession.load();
  // With no open session, as after close, the callback returns 0 and never asks the library to
  // stop.
  if (!session) return 0;
  if (level == kErrorLevel) {
    session->error(text ? text : "");
    return 0;
  }
  // Any level other than 2, warnings included, is shown as progress; a true from progress becomes
  // 1, asking media input to stop.
  return session->progress(text ? text : "") ? 1 : 0;
}

}  // namespace

StatusSession::StatusSession(const std::string& title, const std::string& output, std::optional<std::int64_t> owner)
    : fromFrontEnd_(owner.has_value()), windowThread_(std::this_thread::get_id()) {
  // The flag is a global, so it is reset here in case an earlier session left it set.
  cancelPressed = false;
  // The owner's process id is passed to StatusInit as a pointer-sized value, or null when the
  // front end did not start the tool.
  StatusInit(nullptr, owner ? reinterpret_cast<void*>(static_cast<std::intptr_t>(*owner)) : nullptr, 0);
  StatusOpen(title.c_str(), output.c_str(), onCancel);
  openSession = this;
}

StatusSession::~StatusSession() {
  if (!closed_) close("");
}

bool StatusSession::progress(const std::string& text) {
  // A worker thread only reads the flag: it neither shows text, nor drains errors, nor polls
  // StatusCheck.
  if (std::this_thread::get_id() != windowThread_) return cancelPressed;
  showPendingErrors();
  if (!text.empty()) StatusSet(text.c_str());
  return cancelled();
}

void StatusSession::error(const std::string& text) {
  {
    std::lock_guard lock(mutex_);
    ++errors_;
    pendingErrors_.push_back(text);
  }
  if (std::this_thread::get_id() == windowThread_) showPendingErrors();
}

void StatusSession::showPendingErrors() {
  std::vector<std::string> texts;
  {
    std::lock_guard lock(mutex_);
    texts.swap(pendingErrors_);
  }
  for (const std::string& text : texts) StatusMessage(text.c_str(), 1);
}

bool StatusSession::cancelled() {
  // StatusCheck also looks for Ctrl-C, which presses Cancel.
  if (StatusCheck() != 0) cancelPressed = true;
  return cancelPressed;
}

std::uint32_t StatusSession::errors() const {
  std::lock_guard lock(mutex_);
  return errors_;
}

bool StatusSession::mayWrite(const std::string& output, bool overwriteAllowed) {
  return overwriteAllowed || overwrite(output.c_str(), 0) != 0;
}

void StatusSession::close(const std::string& finalText) {
  if (closed_) return;
  showPendingErrors();
  if (!finalText.empty()) StatusSet(finalText.c_str());
  openSession = nullptr;
  closed_ = true;
  // StatusClose gets 1 only when the front end started the tool, the case in which the close waits
  // for Done.
  StatusClose(fromFrontEnd_ ? 1 : 0);
}

int StatusSession::finish(int exitStatus, const std::string& finalText) {
  close(finalText);
  return exitStatus;
}

int StatusSession::closeStopped() {
  close("");
  // Cancel is checked after the close, so any cancel noticed before gives kFrontEndCancelled;
  // every other stop counts as kFailed.
  return cancelled() ? kFrontEndCancelled : kFailed;
}

std::uint8_t ZET_CALL StatusSession::inputReport(const char* text, std::uint32_t level) {
  return report(text, level);
}

void showHelp(const std::string& text, const std::string& title, bool fromFrontEnd) {
  if (fromFrontEnd && !std::getenv("ZET_NO_GUI") && platform::displayReachable()) {
    StatusMessageTitle(text.c_str(), title.c_str(), 0);
    return;
  }
  std::fputs(text.c_str(), stdout);
}

}  // namespace zet::tool
