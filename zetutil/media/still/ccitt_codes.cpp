/*
 * Holds the run-length and mode codes of the fax recommendations as bit-string patterns, and turns
 * them into CcittCode values for encoding and into lookup tables for decoding. A lookup is indexed
 * by the next kCcittRunLookupBits or kCcittModeLookupBits bits of input. fill gives every index
 * that starts with a pattern that pattern's entry, so one table read yields both the value and how
 * many bits to consume. ccittRunLookup and ccittModeLookup build their tables once, on first call,
 * in function-local statics, whose initialisation C++ makes thread-safe.
 */
#include "zetutil/media/still/ccitt_codes.h"

#include <string_view>

namespace zet::still {

namespace {

// The codes as the fax recommendations print them, first bit first.
using Pattern = std::string_view;

// Indexed by run lengths 0 to 63.
constexpr std::array<Pattern, 64> kWhiteTerminating{
    "00110101", "000111",   "0111",     "1000",     "1011",     "1100",     "1110",     "1111",
    "10011",    "10100",    "00111",    "01000",    "001000",   "000011",   "110100",   "110101",
    "101010",   "101011",   "0100111",  "0001100",  "0001000",  "0010111",  "0000011",  "0000100",
    "0101000",  "0101011",  "0010011",  "0100100",  "0011000",  "00000010", "00000011", "00011010",
    "00011011", "00010010", "00010011", "00010100", "00010101", "00010110", "00010111", "00101000",
    "00101001", "00101010", "00101011", "00101100", "00101101", "00000100", "00000101", "00001010",
    "00001011", "01010010", "01010011", "01010100", "01010101", "00100100", "00100101", "01011000",
    "01011001", "01011010", "01011011", "01001010", "01001011", "00110010", "00110011", "00110100",
};

constexpr std::array<Pattern, 64> kBlackTerminating{
    "0000110111",   "010",          "11",           "10",           "011",          "0011",
    "0010",         "00011",        "000101",       "000100",       "0000100",      "0000101",
    "0000111",      "00000100",     "00000111",     "000011000",    "0000010111",   "0000011000",
    "0000001000",   "00001100111",  "00001101000",  "00001101100",  "00000110111",  "00000101000",
    "00000010111",  "00000011000",  "000011001010", "000011001011", "000011001100", "000011001101",
    "000001101000", "000001101001", "000001101010", "000001101011", "000011010010", "000011010011",
    "000011010100", "000011010101", "000011010110", "000011010111", "000001101100", "000001101101",
    "000011011010", "000011011011", "000001010100", "000001010101", "000001010110", "000001010111",
    "000001100100", "000001100101", "000001010010", "000001010011", "000000100100", "000000110111",
    "000000111000", "000000100111", "000000101000", "000001011000", "000001011001", "000000101011",
    "000000101100", "000001011010", "000001100110", "000001100111",
};

// Make-up codes of 64 to 1728, one per multiple of 64.
constexpr std::array<Pattern, 27> kWhiteMakeUp{
    "11011",     "10010",     "010111",    "0110111",   "00110110",  "00110111",  "01100100",
    "01100101",  "01101000",  "01100111",  "011001100", "011001101", "011010010", "011010011",
    "011010100", "011010101", "011010110", "011010111", "011011000", "011011001", "011011010",
    "011011011", "010011000", "010011001", "010011010", "011000",    "010011011",
};

// Entry i codes a run of 64 × (i + 1), up to 1728.
constexpr std::array<Pattern, 27> kBlackMakeUp{
    "0000001111",    "000011001000",  "000011001001",  "000001011011",  "000000110011",  "000000110100",
    "000000110101",  "0000001101100", "0000001101101", "0000001001010", "0000001001011", "0000001001100",
    "0000001001101", "0000001110010", "0000001110011", "0000001110100", "0000001110101", "0000001110110",
    "0000001110111", "0000001010010", "0000001010011", "0000001010100", "0000001010101", "0000001011010",
    "0000001011011", "0000001100100", "0000001100101",
};

// Make-up codes of 1792 to 2560, the same for both colours.
constexpr std::array<Pattern, 13> kSharedMakeUp{
    "00000001000",  "00000001100",  "00000001101",  "000000010010", "000000010011",
    "000000010100", "000000010101", "000000010110", "000000010111", "000000011100",
    "000000011101", "000000011110", "000000011111",
};

constexpr Pattern kPass = "0001";
constexpr Pattern kHorizontal = "001";
constexpr Pattern kExtension = "0000001";  // followed by three bits that name the extension
// Vertical offsets −3 to 3.
constexpr std::array<Pattern, 7> kVertical{"0000010", "000010", "010", "1", "011", "000011", "0000011"};

// Reads the pattern first bit first into the low bits of bits, so "110" becomes 6 with length 3. A
// pattern must fit the 16 bits of the field.
constexpr CcittCode codeOf(Pattern pattern) {
  CcittCode code;
  for (char bit : pattern) code.bits = static_cast<std::uint16_t>(code.bits << 1 | (bit == '1' ? 1 : 0));
  code.length = static_cast<std::uint8_t>(pattern.size());
  return code;
}

// Every lookup index that starts with the pattern gets the entry.
template <class Lookup, class Entry>
void fill(Lookup& lookup, unsigned lookupBits, Pattern pattern, Entry entry) {
  const CcittCode code = codeOf(pattern);
  // lookupBits must be at least the pattern's length. A 3-bit code in an 8-bit lookup leaves 5
  // free bits and fills the 32 indices from code << 5 through code << 5 | 31.
  const unsigned free = lookupBits - code.length;
  for (std::uint32_t tail = 0; tail < 1u << free; ++tail) lookup[std::uint32_t{code.bits} << free | tail] = entry;
}

CcittRunLookup buildRunLookup(bool black) {
  // Indices that no pattern starts keep the zeroed entry from lookup{}.
  CcittRunLookup lookup{};
  const auto& terminating = black ? kBlackTerminating : kWhiteTerminating;
  const auto& makeUp = black ? kBlackMakeUp : kWhiteMakeUp;
  auto add = [&](Pattern pattern, std::uint32_t run, bool ends) {
    fill(lookup, kCcittRunLookupBits, pattern,
         CcittRunEntry{static_cast<std::uint16_t>(run), static_cast<std::uint8_t>(pattern.size()), ends});
  };
  // Terminating entries are marked as ending the run. Make-up entries are not, so a decoder adds
  // their length and reads another code.
  for (std::uint32_t run = 0; run < terminating.size(); ++run) add(terminating[run], run, true);
  for (std::uint32_t i = 0; i < makeUp.size(); ++i) add(makeUp[i], 64 * (i + 1), false);
  // Shared make-up entry i codes 64 × (i + 28): i 0 is 1792 and i 12 is 2560, continuing from the
  // 27 colour-specific make-up codes.
  for (std::uint32_t i = 0; i < kSharedMakeUp.size(); ++i) add(kSharedMakeUp[i], 64 * (i + 28), false);
  return lookup;
}

CcittModeLookup buildModeLookup() {
  CcittModeLookup lookup{};
  auto add = [&](Pattern pattern, CcittMode mode, int offset) {
    fill(lookup, kCcittModeLookupBits, pattern,
         CcittModeEntry{mode, static_cast<std::int8_t>(offset), static_cast<std::uint8_t>(pattern.size())});
  };
  add(kPass, CcittMode::kPass, 0);
  add(kHorizontal, CcittMode::kHorizontal, 0);
  add(kExtension, CcittMode::kExtension, 0);
  // offset + 3 maps the offsets −3 to 3 onto kVertical's indices 0 to 6.
  for (int offset = -3; offset <= 3; ++offset) add(kVertical[offset + 3], CcittMode::kVertical, offset);
  return lookup;
}

}  // namespace

// run must be 0 to 63, the terminating tables' index range.
CcittCode ccittTerminatingCode(bool black, std::uint32_t run) {
  return codeOf((black ? kBlackTerminating : kWhiteTerminating)[run]);
}

CcittCode ccittMakeUpCode(bool black, std::uint32_t run) {
  // run is taken down to its multiple of 64 and must be 64 to 2560. 64 gives index 0, 1728 gives
  // index 26 in the colour's own table, and 1792 gives index 27, the first shared code.
  const std::uint32_t index = run / 64 - 1;
  if (index >= kWhiteMakeUp.size()) return codeOf(kSharedMakeUp[index - kWhiteMakeUp.size()]);
  return codeOf((black ? kBlackMakeUp : kWhiteMakeUp)[index]);
}

CcittCode ccittPassCode() { return codeOf(kPass); }
CcittCode ccittHorizontalCode() { return codeOf(kHorizontal); }
// offset must be −3 to 3.
CcittCode ccittVerticalCode(int offset) { return codeOf(kVertical[static_cast<std::size_t>(offset + 3)]); }

// Both tables are built on the first call, whichever colour it asks for.
const CcittRunLookup& ccittRunLookup(bool black) {
  static const CcittRunLookup white = buildRunLookup(false);
  static const CcittRunLookup blackLookup = buildRunLookup(true);
  return black ? blackLookup : white;
}

const CcittModeLookup& ccittModeLookup() {
  static const CcittModeLookup lookup = buildModeLookup();
  return lookup;
}

}  // namespace zet::still
