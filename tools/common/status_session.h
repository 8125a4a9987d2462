// The status window around a front-end program's work: the tool's title over
// the output's name, the libraries' progress texts and errors, the overwrite
// question, and the Cancel press (Ctrl-C on a terminal) that stops the job.
// The libraries' callbacks carry no context, so one session serves the whole
// process; the callbacks below report to it.
#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "zet_call.h"

namespace zet::tool {

class StatusSession {
 public:
  // Opens the status window (hidden until the first text). `owner` is the
  // front end's process id from "/#N": only then does the close wait for
  // "&Done", so that a run from a script or a terminal ends by itself.
  StatusSession(const std::string& title, const std::string& output, std::optional<std::int64_t> owner);
  ~StatusSession();
  StatusSession(const StatusSession&) = delete;
  StatusSession& operator=(const StatusSession&) = delete;

  // Shows a progress text; true once the user cancelled. Texts that come
  // from a worker thread only ask: the window belongs to this thread.
  bool progress(const std::string& text);
  // Shows an error (a worker thread's error waits for this thread's next
  // progress or the close). Every error counts, so that a job that heard one
  // fails even when the library returned as if it had finished.
  void error(const std::string& text);
  // True once Cancel was pressed and confirmed, or the window was closed.
  bool cancelled();
  std::uint32_t errors() const;

  // Whether `output` may be written: true when it does not exist or
  // `overwriteAllowed` (the tool's /o); otherwise the question in the
  // window, whose default is No when nobody can answer.
  bool mayWrite(const std::string& output, bool overwriteAllowed);

  // The final text, then the close; waits for "&Done" when the front end
  // started the tool. Done by the destructor when not called.
  void close(const std::string& finalText);
  // The close with `finalText`, handing back `exitStatus`, so that a job
  // ends in one statement.
  int finish(int exitStatus, const std::string& finalText);
  // The close of a job that stopped before writing its output (the
  // libraries have shown why): the exit status of a cancel, or of a failure.
  int closeStopped();

  // The callback of media input and sound input (both take a text and its
  // level, 2 being an error), reporting to the open session; non-zero asks
  // media input to stop.
  static std::uint8_t ZET_CALL inputReport(const char* text, std::uint32_t level);

 private:
  void showPendingErrors();

  bool fromFrontEnd_;
  bool closed_ = false;
  std::thread::id windowThread_;
  mutable std::mutex mutex_;
  std::vector<std::string> pendingErrors_;
  std::uint32_t errors_ = 0;
};

// A front-end program's --help: in a message box titled `title` when the
// front end started it ("/#N") and windows can be shown, else on stdout.
void showHelp(const std::string& text, const std::string& title, bool fromFrontEnd);

}  // namespace zet::tool
