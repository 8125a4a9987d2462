// List lines of any bytes: the line parser, and for a name with `?` the
// numbered-sequence suffix, its range and the names at both ends of it.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "zetutil/media/input/list_line.h"
#include "zetutil/media/input/numbered_sequence.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const zet::ListLine line = zet::parseListLine(std::string_view(reinterpret_cast<const char*>(data), size));
  if (line.kind != zet::ListLineKind::Entry) return 0;
  if (line.entry.name.empty() || line.entry.name.size() > size) __builtin_trap();
  const std::optional<zet::NumberedSequence> sequence = zet::parseNumberedSequence(line.entry.name);
  if (!sequence) return 0;
  const zet::NumberedSequenceRange range = zet::numberedSequenceRange(*sequence, line.entry);
  if (range.first < 0) __builtin_trap();
  const std::string firstName = zet::numberedSequenceFileName(sequence->pattern, static_cast<std::uint64_t>(range.first));
  if (firstName.size() != sequence->pattern.size()) __builtin_trap();
  if (range.lastKnown && !range.empty()) {
    zet::numberedSequenceFileName(sequence->pattern, static_cast<std::uint64_t>(range.last));
  }
  return 0;
}
