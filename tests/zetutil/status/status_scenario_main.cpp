// A small program that drives the status window and the dialog frame
// through zetutil's exports, for the tests that watch the terminal form
// from outside: on a pipe, with no terminal input, and on a pseudo-terminal.
// Answers go to standard output, the windows' text to standard error.
#include <signal.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

#include "zetutil.h"

namespace {

int cancelCallbacks = 0;
void ZET_CALL onCancel() { ++cancelCallbacks; }

// Many quick updates: a pipe gets the first and the last, a terminal all.
int progress() {
  StatusInit(nullptr, nullptr, 0);
  StatusOpen("Compressing", "clip.mvr", onCancel);
  for (int frame = 1; frame <= 50; ++frame) StatusSet(("Frame " + std::to_string(frame)).c_str());
  StatusClose(1);
  return 0;
}

int dialogStyles() {
  for (int style : {0, 33, 34}) std::printf("ask %d -> %d\n", style, ZetDialogAsk("Replace it?", style));
  for (int style : {0, 34}) std::printf("message %d -> %d\n", style, ZetDialogMessage("Finished.", style));
  return 0;
}

// Cancel pressed three times: the answers come from the terminal.
int cancelQuestions() {
  StatusInit(nullptr, nullptr, 0);
  StatusOpen("Compressing", "clip.mvr", onCancel);
  StatusSet("Working");
  for (int press = 0; press < 3; ++press) {
    std::printf("press %d -> %d\n", press, StatusDoCancel());
    std::fflush(stdout);
  }
  std::printf("callbacks %d\n", cancelCallbacks);
  StatusClose(0);
  return 0;
}

// Works until Ctrl-C (as often as it takes) cancels, for at most 20 s.
int untilInterrupted() {
  StatusInit(nullptr, nullptr, 0);
  StatusOpen("Compressing", "clip.mvr", onCancel);
  StatusSet("Working");
  std::printf("ready\n");
  std::fflush(stdout);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (cancelCallbacks == 0 && std::chrono::steady_clock::now() < deadline) {
    StatusCheck();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  std::printf("callbacks %d\n", cancelCallbacks);
  StatusClose(0);
  return cancelCallbacks == 1 ? 0 : 1;
}

// The dialog frame without windows: Ctrl-C reaches the command handler.
std::atomic<int> commandCalls{0};
int32_t ZET_CALL countCommand(void* dialog, int32_t control) {
  if (!dialog && control == 2) ++commandCalls;
  return 1;
}
int32_t ZET_CALL workUntilCommand(void* argument, void* dialog) {
  std::printf("work %s %s\n", static_cast<const char*>(argument), dialog ? "dialog" : "no-dialog");
  std::fflush(stdout);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (commandCalls == 0 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return commandCalls == 1 ? 7 : 0;
}
void* ZET_CALL neverCalledFactory(void*, void*) { return nullptr; }

int dialogFrame() {
  ZetResources resources{nullptr, neverCalledFactory, nullptr};
  char argument[] = "arg";
  std::printf("result %d\n", ZetDialogInit(&resources, nullptr, argument, 1, 0, workUntilCommand, countCommand));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // Whoever started us may have told the process to ignore Ctrl-C; the
  // scenarios want the default, as an interactive shell leaves it.
  signal(SIGINT, SIG_DFL);
  const std::string scenario = argc > 1 ? argv[1] : "";
  if (scenario == "progress") return progress();
  if (scenario == "dialog-styles") return dialogStyles();
  if (scenario == "cancel-questions") return cancelQuestions();
  if (scenario == "until-interrupted") return untilInterrupted();
  if (scenario == "dialog-frame") return dialogFrame();
  std::fprintf(stderr, "unknown scenario %s\n", scenario.c_str());
  return 2;
}
