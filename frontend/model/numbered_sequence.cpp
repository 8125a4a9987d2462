// The two sequence detectors.
#include "frontend/model/numbered_sequence.h"

#include <algorithm>
#include <cstdint>

namespace frontend {
namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Repeated multiplication gives 10^exponent exactly while it fits 64 bits, up to exponent 19;
// callers pass at most kMostSequenceDigits.
std::uint64_t powerOfTen(std::size_t exponent) {
  std::uint64_t power = 1;
  while (exponent-- > 0) power *= 10;
  return power;
}

bool askAboutSequence(const std::string& name, std::uint64_t first, std::uint64_t last, MessageBoxes& boxes) {
  return boxes.askYesNo("File, \"" + name + "\", appears to be part of a sequence of files (" + std::to_string(first) +
                            " to " + std::to_string(last) +
                            ").\nDo you want to treat the sequence as a single animation?",
                        "Treat as sequence?");
}

// Both ends are inclusive; first == last means only the starting file was found.
struct Run {
  std::uint64_t first;
  std::uint64_t last;
};

// The unbroken run of numbers around `value` whose names exist, below
// `bound`.
template <typename NameFor>
Run probeRun(std::uint64_t value, std::uint64_t bound, const NameFor& nameFor, const FileProbe& files) {
  // The run widens downward to 0 at most and upward to bound - 1 at most, one file check per step;
  // with bound 100 and 07 existing through 12, starting at 7 it ends as 7..12 when 06 is missing.
  Run run{value, value};
  while (run.first > 0 && files.canRead(nameFor(run.first - 1))) --run.first;
  while (run.last + 1 < bound && files.canRead(nameFor(run.last + 1))) ++run.last;
  return run;
}

}  // namespace

std::optional<std::string> detectSequence(const std::string& name, const FileProbe& files, MessageBoxes& boxes) {
  std::vector<std::size_t> positions;
  for (std::size_t at = 0; at < name.size(); ++at) {
    if (isDigit(name[at])) positions.push_back(at);
  }
  // Only the rightmost kMostSequenceDigits digit positions are kept, so the value built below
  // stays below 10^18.
  if (positions.size() > kMostSequenceDigits) {
    positions.erase(positions.begin(), positions.end() - kMostSequenceDigits);
  }

  for (std::size_t varying = positions.size(); varying > 0; --varying) {
    // The leftmost `varying` digits become '?' and form the number.
    std::string pattern = name;
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < varying; ++i) {
      value = value * 10 + static_cast<std::uint64_t>(name[positions[i]] - '0');
      pattern[positions[i]] = '?';
    }
    const auto nameFor = [&](std::uint64_t number) {
      std::string probe = pattern;
      // Digits are written from the rightmost varying position leftwards, so numbers with fewer
      // digits are zero-padded: with three varying digits, 7 becomes 007.
      for (std::size_t i = varying; i-- > 0; number /= 10) probe[positions[i]] = static_cast<char>('0' + number % 10);
      return probe;
    };
    // Numbers of more digits than vary would only repeat names already
    // probed, so they bound the probe.
    Run run = probeRun(value, powerOfTen(varying), nameFor, files);
    // A single existing file is no series, so the next, shorter number is tried.
    if (run.first == run.last) continue;

    // Digits that the whole run shares go back into the name.
    std::uint64_t divisor = 10;
    // In the shot12?.png example, divisor 10 gives base 120 for both ends, so the two left digits
    // are restored, the pattern becomes shot12?.png and the run 0..9; base 0 restores nothing.
    for (std::size_t i = varying; i-- > 0; divisor *= 10) {
      const std::uint64_t base = run.first / divisor * divisor;
      if (base != run.last / divisor * divisor) continue;
      for (std::size_t kept = 0; kept < i; ++kept) pattern[positions[kept]] = name[positions[kept]];
      run.first -= base;
      run.last -= base;
      break;
    }
    // A No ends the search at once; shorter numbers are not tried after it.
    if (!askAboutSequence(name, run.first, run.last, boxes)) return std::nullopt;
    return pattern + '*' + std::to_string(run.first) + '-' + std::to_string(run.last);
  }
  return std::nullopt;
}

// Example: f09.tga with f08 to f11 present gives width 2, value 9 and run 8..11, with names padded
// to f08 and f10; a number wider than the width, such as 100, is written in full.
ListSequence detectListSequence(const std::string& name, const std::vector<std::string>& selection,
                                const FileProbe& files, MessageBoxes& boxes) {
  ListSequence result;
  result.entry = name;
  const auto start = std::find_if(name.begin(), name.end(), isDigit);
  if (start == name.end()) return result;
  const auto end = std::find_if_not(start, name.end(), isDigit);
  const auto width = static_cast<std::size_t>(end - start);
  // Beyond kMostSequenceDigits the name is returned as it is, with asked false and no members.
  if (width > kMostSequenceDigits) return result;
  const std::string prefix(name.begin(), start);
  const std::string suffix(end, name.end());
  // At most 18 digits here, so stoull cannot overflow.
  const std::uint64_t value = std::stoull(std::string(start, end));

  const auto nameFor = [&](std::uint64_t number) {
    std::string digits = std::to_string(number);
    if (digits.size() < width) digits.insert(0, width - digits.size(), '0');
    return prefix + digits + suffix;
  };
  const Run run = probeRun(value, powerOfTen(kMostSequenceDigits), nameFor, files);
  // Members are gathered before the single-file test; when the run is only the value itself, that
  // value is skipped and members stays empty.
  for (std::uint64_t number = run.first; number <= run.last; ++number) {
    if (number == value) continue;
    // Matching is exact and case-sensitive, and only the first equal name's index is recorded.
    const auto member = std::find(selection.begin(), selection.end(), nameFor(number));
    if (member != selection.end()) result.members.push_back(static_cast<std::size_t>(member - selection.begin()));
  }
  if (run.first == run.last) return result;

  result.asked = true;
  result.accepted = askAboutSequence(name, run.first, run.last, boxes);
  if (result.accepted) {
    // Unlike detectSequence, every digit of the run becomes '?' and the range is not reduced by
    // shared leading digits.
    result.entry = prefix + std::string(width, '?') + suffix + '*' + std::to_string(run.first) + '-' +
                   std::to_string(run.last);
  }
  return result;
}

}  // namespace frontend
