// Numbered sequences: the suffix, the file name for a number, the range.
#include "zetutil/media/input/numbered_sequence.h"

#include <algorithm>

#include "zetutil/core/text_rules.h"

namespace zet {
namespace {

// Suffix numbers have at most 18 digits, so they and the sums of the range
// (with 31-bit switch values) stay far inside 64 bits.
constexpr std::size_t kMostSuffixDigits = 18;

// Reads a run of 1 to 18 digits at the front of `text`, advancing it.
std::optional<std::uint64_t> takeNumber(std::string_view& text) {
  // Digits are counted before any are read, so a run longer than 18 is refused and `text` is left
  // unadvanced; only a successful read consumes the digits.
  std::size_t length = 0;
  while (length < text.size() && isDigit(static_cast<unsigned char>(text[length]))) ++length;
  if (length == 0 || length > kMostSuffixDigits) return std::nullopt;
  std::uint64_t value = 0;
  // Eighteen nines stay below 10^18, under 2^63, so the sum cannot overflow.
  for (std::size_t i = 0; i < length; ++i) value = value * 10 + static_cast<std::uint64_t>(text[i] - '0');
  text.remove_prefix(length);
  return value;
}

struct Suffix {
  std::uint64_t first;
  std::optional<std::uint64_t> last;
};

std::optional<Suffix> parseSuffix(std::string_view text) {
  const std::optional<std::uint64_t> first = takeNumber(text);
  if (!first) return std::nullopt;
  if (text.empty()) return Suffix{*first, std::nullopt};
  // The suffix must fill the rest of the name: "12" or "12-30" are taken, while "12x" or "12-"
  // give null, and the caller then keeps the '*' in the pattern.
  if (text.front() != '-') return std::nullopt;
  text.remove_prefix(1);
  const std::optional<std::uint64_t> last = takeNumber(text);
  if (!last || !text.empty()) return std::nullopt;
  return Suffix{*first, *last};
}

}  // namespace

bool isNumberedSequenceName(std::string_view name) { return name.find('?') != std::string_view::npos; }

std::optional<NumberedSequence> parseNumberedSequence(std::string_view name) {
  const std::size_t firstMark = name.find('?');
  if (firstMark == std::string_view::npos) return std::nullopt;
  NumberedSequence sequence;
  // Only the first '*' after the first `?` is tried; when it does not start a suffix, the whole
  // name is the pattern and `first` stays 0.
  const std::size_t star = name.find('*', firstMark);
  const std::optional<Suffix> suffix =
      star == std::string_view::npos ? std::nullopt : parseSuffix(name.substr(star + 1));
  if (suffix) {
    sequence.first = suffix->first;
    sequence.last = suffix->last;
    name = name.substr(0, star);
  }
  sequence.pattern = std::string(name);
  return sequence;
}

std::string numberedSequenceFileName(std::string_view pattern, std::uint64_t number) {
  std::string name(pattern);
  for (std::size_t i = name.size(); i-- > 0;) {
    if (name[i] != '?') continue;
    name[i] = static_cast<char>('0' + number % 10);
    number /= 10;
  }
  return name;
}

NumberedSequenceRange numberedSequenceRange(const NumberedSequence& sequence, const ListEntry& entry) {
  const auto base = static_cast<std::int64_t>(sequence.first);
  NumberedSequenceRange range;
  // A sequence starting at 5 with "/S3" begins at 5 + 3 - 1 = 7; "/S0" counts as "/S1" and begins
  // at 5.
  range.first = base + std::max(entry.first, 1) - 1;
  if (entry.hasLast) {
    range.last = base + entry.last - 1;
    range.lastKnown = true;
  }
  if (sequence.last) {
    const auto last = static_cast<std::int64_t>(*sequence.last);
    // The suffix's last number caps `/E`: "*1-120" with "/E200" gives 200, then ends at 120.
    range.last = range.lastKnown ? std::min(range.last, last) : last;
    range.lastKnown = true;
  }
  return range;
}

}  // namespace zet
