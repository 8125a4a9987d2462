// A command text of a batch job ("Movra in.avi out.mvr /d400000"): the
// program it runs and the file it writes. The front end names programs the
// Windows way; they are the toolkit's programs in the editor's own folder.
#pragma once

#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace batch {

struct BatchCommand {
  std::string program;                 // "movra": the program's name in the program folder
  std::vector<std::string> arguments;  // after the program's name, split by the Windows rules
  // The output's full path (relative names taken from the job's folder);
  // nothing for a program that writes no file.
  std::optional<std::string> output;
};

// The text without blanks or line ends around it.
std::string trimmedText(const std::string& text);

// The folder a "cd FOLDER" text changes to (taken whole, since the front
// end does not quote it; "cd" alone is the editor's own folder); nothing for
// any other text.
std::optional<std::string> changedFolder(const std::string& text);

// The command, or why it cannot be queued: an empty text, a program that is
// not one of the toolkit's, or too few names for the program.
std::variant<BatchCommand, std::string> readBatchCommand(const std::string& text, const std::string& folder);

}  // namespace batch
