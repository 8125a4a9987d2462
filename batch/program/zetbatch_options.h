// zetbatch's command line. The front end starts the editor with its list
// file, its window's "/#N" and, for the default list, "/D"; a user adds
// --cli for the queue on the terminal, or runs a file of batch texts.
#pragma once

#include <optional>
#include <string>
#include <variant>

#include "batch/model/local_runner.h"

namespace batch {

struct ZetbatchOptions {
  enum class Mode { Editor, Run, Help, Version } mode = Mode::Editor;
  bool terminal = false;   // --cli: progress lines on the terminal
  std::string listFile;    // the editor's list; empty: Default.zlst in the program's folder
  std::string runFile;     // run FILE
  LocalSlots slots;        // --slots N, --threads N
};

inline constexpr const char* kZetbatchHelp =
    "Usage: zetbatch [LIST.zlst] [--cli] [--slots N] [--threads N] [/#N] [/D]\n"
    "       zetbatch run FILE [--slots N] [--threads N]\n"
    "The batch editor: queues the command texts the front end's Batch buttons\n"
    "send and runs them, several at once, on this machine. The queue is kept in\n"
    "LIST (default: Default.zlst in the program's folder, or in\n"
    "~/.config/zet-video-tools when that folder is not writable). A second start\n"
    "hands its list to the editor already running and ends. With a display the\n"
    "queue shows in its window, unless --cli is given.\n"
    "\n"
    "  --cli        show the queue on the terminal, one progress line per\n"
    "               running job; Ctrl-C ends the editor (running jobs wait again)\n"
    "  run FILE     run a file of batch texts (\"cd FOLDER\" lines, then command\n"
    "               lines of the toolkit's programs) and exit with the number of\n"
    "               failed jobs (0: all done; at most 125)\n"
    "  --slots N    jobs at once (default: processors / threads per job)\n"
    "  --threads N  processors each job may use (default 1)\n"
    "  /#N /D       from the front end: its window, and its default list\n"
    "  --help, --version\n"
    "\n"
    "Exit status: 0 ended (or handed its list over), 1 error, 2 bad command line;\n"
    "run: the number of failed jobs, 130 stopped by Ctrl-C.\n";

// The options, or the usage error to print.
std::variant<ZetbatchOptions, std::string> readZetbatchOptions(int argc, const char* const* argv);

}  // namespace batch
