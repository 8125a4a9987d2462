// zet-cmdline: takes a tool's command line apart with the toolkit's helpers
// and prints what each switch and name comes to. Without arguments it works
// on a sample command line.
#include <cstdio>
#include <cstring>
#include <string>

#include "tools/common/exit_status.h"
#include "zetutil.h"

namespace {

// Uses every switch form. Per the help, /-L cancels /L3 before it but not /L7 after it, and the
// quoted /O value holds a blank.
constexpr const char* kSampleLine =
    "clips/intro.avi /O\"out/intro final.mvr\" /L3 /M30000;1001 /B-2 /V /-L /L7 /X";

// The command line is the toolkit's switch syntax, not --long options, so
// only --help (alone) is read as one.
constexpr const char* kHelp =
    "Takes a command line apart with the switch syntax every tool of the toolkit uses and prints\n"
    "what each switch and name comes to. Without arguments it works on a sample command line:\n"
    "  %s\n"
    "Usage: zet-cmdline [COMMAND LINE]\n"
    "  /X         a flag               /L3        a number\n"
    "  /M30000;1001  a fraction        /O\"a b\"    a string, quoted when it holds blanks\n"
    "  /-L        cancels the /L switches before it\n"
    "The first name left over is taken as the input; /O names the output.\n"
    "%s\n";

// Every buffer the helpers rewrite in place is a 256-byte path buffer.
using PathBuffer = char[256];

// Fails at 256 or more characters, since the terminator needs a byte of its own; 255 characters
// fit.
bool copyArgument(PathBuffer& buffer, const std::string& text) {
  if (text.size() >= sizeof buffer) return false;
  std::memcpy(buffer, text.c_str(), text.size() + 1);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  // Help is read only when it is the sole argument; anything else is taken as a command line.
  if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
    // The two %s in kHelp take the sample line and the exit status text.
    std::printf(kHelp, kSampleLine, zet::tool::kExitStatusHelp);
    return zet::tool::kFinished;
  }
  std::string line = kSampleLine;
  // Arguments are joined with single spaces, so quotes the shell removed are gone, and a name
  // holding blanks reaches the helpers split.
  if (argc > 1) {
    line.clear();
    for (int i = 1; i < argc; ++i) {
      if (i > 1) line += ' ';
      line += argv[i];
    }
  }

  PathBuffer commandLine;
  if (!copyArgument(commandLine, line)) {
    std::fprintf(stderr, "zet-cmdline: the command line is longer than 255 characters\n");
    return zet::tool::kUsage;
  }
  std::printf("command line:        %s\n", commandLine);
  // Cancellations are applied before any switch is read, so every read below sees the line printed
  // next.
  RemoveMinusSwitches(commandLine);
  std::printf("after cancellations: %s\n", commandLine);

  const unsigned startMs = ZetTimerRead();

  std::printf("/V flag:             %s\n", GetSwitch(commandLine, 'V') ? "on" : "off");
  std::printf("/L number:           %d\n", GetSwitchNum(commandLine, 'L', 0));
  std::printf("/B number:           %d\n", GetSwitchNum(commandLine, 'B', 0));
  int32_t numerator = 0, denominator = 0;
  GetSwitchFractional(commandLine, 'M', &numerator, &denominator, 30, 1);
  std::printf("/M frame rate:       %d/%d (%.3f frames per second)\n", numerator, denominator,
              denominator ? static_cast<double>(numerator) / denominator : 0.0);
  PathBuffer output;
  GetSwitchStr(commandLine, 'O', output, "");
  std::printf("/O output:           %s\n", output);
  std::printf("/X flag:             %s\n", GetSwitch(commandLine, 'X') ? "on" : "off");

  // The buffer is trimmed and printed as it stands after the switch reads, and the first name is
  // then taken from it.
  Trim(commandLine);
  std::printf("free text left:      %s\n", commandLine);
  PathBuffer input;
  GetAndRemoveFirstQuoted(input, commandLine);
  std::printf("first name:          %s\n", input);

  // The file name helpers run only when a name was left over.
  if (input[0]) {
    const char* extension = HasExtension(input);
    std::printf("extension:           %s\n", extension ? extension : "(none)");
    ExpandFileName(input);
    std::printf("full path:           %s\n", input);
    PathBuffer folder;
    // All 256 bytes are copied so GetFilePieces can cut folder down while input keeps the full
    // path.
    std::memcpy(folder, input, sizeof folder);
    GetFilePieces(folder, 1, 1, 0, 0);
    std::printf("its folder:          %s\n", folder);
    PathBuffer temporary;
    GetTempName(temporary, folder, "ZT", 0x1234);
    std::printf("temporary name:      %s\n", temporary);
  }
  // input may be empty here when only /O was given.
  if (output[0]) {
    ExpandFileName(output);
    std::printf("output full path:    %s\n", output);
    std::printf("input differs:       %s\n", CheckForDup(input, output) ? "yes" : "no");
  }

  char number[32];
  // 4294967296 is one more than the largest 32-bit value, so the grouping is shown beyond that
  // range.
  std::printf("4294967296 bytes:    %s\n", CommaNum(number, 4294967296ull));
  char elapsed[64];
  // 7260000 ms is 7260 s, that is two hours and one minute.
  std::printf("7260000 ms:          %s\n", GetElapsedTime(elapsed, 7260000));
  std::printf("this run took:       %s\n", GetElapsedTime(elapsed, ZetTimerRead() - startMs));
  return zet::tool::kFinished;
}
