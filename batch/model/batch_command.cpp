#include "batch/model/batch_command.h"

#include <array>
#include <span>

#include "frontend/model/program_start.h"
#include "platform/file.h"
#include "platform/process.h"
#include "tools/common/frontend_command_line.h"

namespace batch {
namespace {

struct ProgramNames {
  const char* program;
  int names;   // leading names on its command line
  int output;  // which of them is written (0-based), or -1
};

// The programs whose command texts the front end's dialogs send.
constexpr std::array<ProgramNames, 7> kPrograms{{
    {"movra", 2, 1},      // IN OUT
    {"pelko", 2, 1},      // IN OUT
    {"movraconv", 2, 1},  // IN OUT
    {"movramix", 3, 2},   // VIDEO SOUND OUT
    {"pelkomix", 3, 2},   // VIDEO SOUND OUT
    {"zet2exe", 2, 1},    // PLAYER OUT, then the inputs after the switches
    {"zetinfo", 1, -1},   // IN
}};

const ProgramNames* programNamed(const std::string& name) {
  for (const ProgramNames& program : kPrograms) {
    if (name == program.program) return &program;
  }
  return nullptr;
}

std::string outputPath(const std::string& name, const std::string& folder) {
  if (name.starts_with('/') || folder.empty()) return platform::fullPath(name.c_str());
  return platform::fullPath((folder + "/" + name).c_str());
}

}  // namespace

// Texts arrive trimmed from the front end, but a list file edited by hand
// may carry blanks around them.
std::string trimmedText(const std::string& text) {
  const std::size_t first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// "cd FOLDER", the folder taken whole (the front end does not quote it even
// with blanks) and without surrounding quotes when it has them.
std::optional<std::string> changedFolder(const std::string& text) {
  if (text.size() < 2 || (text[0] != 'c' && text[0] != 'C') || (text[1] != 'd' && text[1] != 'D') ||
      (text.size() > 2 && text[2] != ' ' && text[2] != '\t')) {
    return std::nullopt;
  }
  std::string folder = trimmedText(text.substr(2));
  if (folder.size() >= 2 && folder.front() == '"' && folder.back() == '"') folder = folder.substr(1, folder.size() - 2);
  return folder;
}

std::variant<BatchCommand, std::string> readBatchCommand(const std::string& text, const std::string& folder) {
  std::vector<std::string> words = platform::splitCommandLine(text.c_str());
  if (words.empty()) return std::string("The text names no program.");
  BatchCommand command;
  command.program = frontend::linuxProgramName(words.front());
  const ProgramNames* program = programNamed(command.program);
  if (!program) return "\"" + words.front() + "\" is not one of the toolkit's programs.";
  command.arguments.assign(words.begin() + 1, words.end());
  const auto line = zet::tool::readFrontEndCommandLine(command.arguments, {program->names, false});
  if (const auto* error = std::get_if<std::string>(&line)) return words.front() + ": " + *error + ".";
  const auto& names = std::get<zet::tool::FrontEndCommandLine>(line).names;
  if (program->output >= 0 && static_cast<std::size_t>(program->output) < names.size()) {
    command.output = outputPath(names[static_cast<std::size_t>(program->output)], folder);
  }
  return command;
}

}  // namespace batch
