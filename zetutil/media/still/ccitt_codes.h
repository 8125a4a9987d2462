// The code tables of the CCITT fax codings (modified Huffman, Group 3 and
// Group 4): the run-length codes of white and black runs, and the mode codes
// of the two-dimensional coding; each as a code for the encoder and as a
// lookup on the next bits for the decoder.
#pragma once

#include <array>
#include <cstdint>

namespace zet::still {

struct CcittCode {
  std::uint16_t bits = 0;   // the code, in its low `length` bits
  std::uint8_t length = 0;
};

// Runs are coded as make-up codes of multiples of 64 (up to 2560, repeated
// for longer runs) and one terminating code of 0 to 63.
inline constexpr std::uint32_t kCcittLongestMakeUp = 2560;

// `run` below 64.
CcittCode ccittTerminatingCode(bool black, std::uint32_t run);
// `run` a multiple of 64 from 64 to 2560.
CcittCode ccittMakeUpCode(bool black, std::uint32_t run);

enum class CcittMode : std::uint8_t {
  kPass,
  kHorizontal,
  kVertical,  // with an offset of −3 to 3 between the changes on both lines
  kExtension,  // uncompressed mode and other extensions, which are not read
};

CcittCode ccittPassCode();
CcittCode ccittHorizontalCode();
CcittCode ccittVerticalCode(int offset);

// End of line: eleven zeros and a one.
inline constexpr CcittCode kCcittEndOfLine{1, 12};

// What the next bits of the data start with: a run (its length, whether it
// ends the run) or a mode; `length` 0 for bits that start no code.
struct CcittRunEntry {
  std::uint16_t run = 0;
  std::uint8_t length = 0;
  bool terminating = false;
};
struct CcittModeEntry {
  CcittMode mode = CcittMode::kExtension;
  std::int8_t offset = 0;
  std::uint8_t length = 0;
};

inline constexpr unsigned kCcittRunLookupBits = 13;  // the longest run code
inline constexpr unsigned kCcittModeLookupBits = 7;  // the longest mode code

using CcittRunLookup = std::array<CcittRunEntry, 1u << kCcittRunLookupBits>;
using CcittModeLookup = std::array<CcittModeEntry, 1u << kCcittModeLookupBits>;

// Indexed by the next 13 (7) bits of the data.
const CcittRunLookup& ccittRunLookup(bool black);
const CcittModeLookup& ccittModeLookup();

}  // namespace zet::still
