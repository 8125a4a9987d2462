// The exit statuses every command-line tool of the toolkit gives, so that
// scripts can tell a finished job from a refusal and from an interruption.
#pragma once

namespace zet::tool {

inline constexpr int kFinished = 0;
inline constexpr int kFailed = 1;     // an error: the message says what and where
inline constexpr int kUsage = 2;      // the command line was not understood
inline constexpr int kCancelled = 130;  // stopped by Ctrl-C, as shells report SIGINT

// The lines --help ends with.
inline constexpr const char* kExitStatusHelp =
    "Exit status: 0 finished, 1 error, 2 usage, 130 cancelled (Ctrl-C).";

}  // namespace zet::tool
