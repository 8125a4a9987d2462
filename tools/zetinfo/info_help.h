// zetinfo's --help text.
#pragma once

namespace zet::info {

// One constant, so the terminal, the window and the usage error all show the same text. The --json
// key list describes readFileReport's object, and the exit statuses describe what main returns, so
// a change to either must also be made here.
inline constexpr const char* kInfoHelp =
    "Usage: zetinfo [/#N] NAME [--json]\n"
    "Shows what the toolkit sees in a file: the pictures as media input opens them (type, size, frames,\n"
    "rate, duration, bits, alpha, sound, file size, data rate), the sound as sound input opens it (rate,\n"
    "bits, channels, length) and, for house video, the header, the tracks, the key frames, the largest\n"
    "packet and the busiest second. The text is shown in a window with Copy and Close buttons when a\n"
    "display is there (not with ZET_NO_GUI set), otherwise on standard output.\n"
    "\n"
    "  NAME        the file; the name is taken as it stands, slashes and all\n"
    "  /#N         N is the front end's process id (the front end's \"Fil&e info\" button passes it);\n"
    "              errors and this help then also appear in a window\n"
    "  --json      one JSON object on standard output instead of the text: media input's record fields\n"
    "              (absent when media input reads nothing), \"size\", \"sound\" ({\"rate\", \"bits\",\n"
    "              \"channels\", \"bytes\"} or null) and, for house video, \"movra\"\n"
    "  --help, -h, /?   this text\n"
    "  --version   the version\n"
    "\n"
    "A file that nothing reads gives \"Error opening: NAME\".\n"
    "Exit status: 0 done, 1 failed (nothing reads the file), 2 bad command line.\n";

}  // namespace zet::info
