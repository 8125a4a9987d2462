// List lines: the name, then switch words taken from the end of the line.
#include "zetutil/media/input/list_line.h"

#include <limits>
#include <optional>

#include "zetutil/core/text_rules.h"

namespace zet {
namespace {

struct SwitchWord {
  char letter;  // 'S', 'E' or 'L'
  std::int32_t value;
};

// "/S12", "/e7": a slash, one of the three letters and nothing but digits.
std::optional<SwitchWord> switchWord(std::string_view word) {
  if (word.size() < 3 || word[0] != '/') return std::nullopt;
  const char letter = static_cast<char>(asciiUpper(static_cast<unsigned char>(word[1])));
  if (letter != 'S' && letter != 'E' && letter != 'L') return std::nullopt;
  constexpr std::int32_t kLargest = std::numeric_limits<std::int32_t>::max();
  std::int32_t value = 0;
  for (const char digit : word.substr(2)) {
    if (!isDigit(static_cast<unsigned char>(digit))) return std::nullopt;
    const int next = digit - '0';
    value = value > (kLargest - next) / 10 ? kLargest : value * 10 + next;
  }
  return SwitchWord{letter, value};
}

// Where the last blank-separated word of `text` (no trailing blanks) starts.
std::size_t lastWordStart(std::string_view text) {
  std::size_t start = text.size();
  while (start > 0 && !isBlank(static_cast<unsigned char>(text[start - 1]))) --start;
  return start;
}

void apply(const SwitchWord& word, ListEntry& entry) {
  switch (word.letter) {
    case 'S':
      entry.first = word.value;
      entry.hasFirst = true;
      break;
    case 'E':
      entry.last = word.value;
      entry.hasLast = true;
      break;
    default:
      entry.repeat = word.value;
      break;
  }
}

}  // namespace

ListLine parseListLine(std::string_view line) {
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  if (line.size() > kListLineMaxBytes) return {ListLineKind::TooLong, {}};
  std::string_view rest = withoutBlanksAround(line);
  if (rest.empty() || rest.front() == '#') return {ListLineKind::Skipped, {}};

  // Words are taken off the end while they are switches; the first word is
  // always part of the name, so a file called "/S10" is still a name. When a
  // switch is given twice the one further left counts, as it is read last.
  ListEntry entry;
  for (;;) {
    const std::size_t start = lastWordStart(rest);
    if (start == 0) break;
    const std::optional<SwitchWord> word = switchWord(rest.substr(start));
    if (!word) break;
    apply(*word, entry);
    rest = withoutTrailingBlanks(rest.substr(0, start));
  }
  entry.name = std::string(rest);
  return {ListLineKind::Entry, std::move(entry)};
}

}  // namespace zet
