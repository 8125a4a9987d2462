#include "tools/common/frontend_command_line.h"

#include <cctype>
#include <charconv>

namespace zet::tool {
namespace {

bool hasBlank(std::string_view word) { return word.find_first_of(" \t") != std::string_view::npos; }

// The text switches whose values are file names ("/@*/tmp/hints",
// "/&/home/ann/palette.bmp"): a reader would end such a value at its first
// '/', so it is quoted even without a blank.
bool isNameSwitch(const std::string& word) {
  return word.size() > 2 && word[0] == '/' && (word[1] == '@' || word[1] == '&') &&
         word.find('/', 2) != std::string::npos;
}

// A switch whose value holds blanks gets its value quoted behind the letter,
// which is how the switch readers take such a value; any other word with
// blanks is quoted whole, so that it stays one word of the leftover.
std::string rejoinedWord(const std::string& word) {
  if (!hasBlank(word) && !isNameSwitch(word)) return word;
  if (word.size() >= 2 && word[0] == '/') return word.substr(0, 2) + '"' + word.substr(2) + '"';
  return '"' + word + '"';
}

std::optional<std::int64_t> processNumber(std::string_view digits) {
  std::int64_t value = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (digits.empty() || error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  return value;
}

}  // namespace

bool isSwitchWord(std::string_view word) {
  if (word.size() < 2 || word[0] != '/') return false;
  const unsigned char marker = static_cast<unsigned char>(word[1]);
  if (!std::isalpha(marker) && marker != '!' && marker != '#' && marker != '?') return false;
  return word.find('/', 1) == std::string_view::npos;
}

std::variant<FrontEndCommandLine, std::string> readFrontEndCommandLine(std::span<const std::string> arguments,
                                                                      NameRule rule) {
  FrontEndCommandLine line;
  std::vector<std::string> rest;
  bool namesDone = !rule.untilFirstSwitch && rule.count == 0;
  for (const std::string& word : arguments) {
    if (word == "--help" || word == "-h" || word == "/?") {
      line.help = true;
    } else if (word == "--version") {
      line.version = true;
    } else if (word.starts_with("--")) {
      line.longOptions.push_back(word);
    } else if (word.starts_with("/#")) {
      // The owner may come before the names (the information tool's form).
      line.owner = processNumber(std::string_view(word).substr(2));
      if (!line.owner) return "\"" + word + "\" is not a process number";
    } else if (word == "/!") {
      line.quickPlay = true;
    } else if (!namesDone && !(rule.untilFirstSwitch && isSwitchWord(word))) {
      line.names.push_back(word);
      namesDone = !rule.untilFirstSwitch && static_cast<int>(line.names.size()) == rule.count;
    } else {
      namesDone = true;
      rest.push_back(rejoinedWord(word));
    }
  }
  if (line.help || line.version) return line;
  if (rule.untilFirstSwitch ? line.names.empty() : static_cast<int>(line.names.size()) < rule.count) {
    const int given = static_cast<int>(line.names.size());
    return rule.untilFirstSwitch ? std::string("no file to play")
                                 : "expected " + std::to_string(rule.count) + (rule.count == 1 ? " name" : " names") +
                                       ", got " + std::to_string(given);
  }
  for (const std::string& word : rest) line.switches += (line.switches.empty() ? "" : " ") + word;
  return line;
}

std::optional<std::string> unknownLongOption(std::span<const std::string> arguments) {
  for (const std::string& word : arguments) {
    if (word.starts_with("--") && word != "--help" && word != "--version") return word;
  }
  return std::nullopt;
}

std::string leftoverSwitches(std::string_view line) {
  const std::size_t first = line.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  const std::size_t last = line.find_last_not_of(" \t");
  return std::string(line.substr(first, last - first + 1));
}

}  // namespace zet::tool
