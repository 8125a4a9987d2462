// Numbers as the tools read and write them: decimal text, fractions such as
// frame rates ("29.97", "30000;1001") and durations in words.
#pragma once

#include <cstdint>

namespace zet {

// Writes the value's signed 32-bit reading (4294967295 is "-1") into a
// buffer of at least 12 bytes; returns the end of the text.
char* formatSigned32(char* buffer, std::uint32_t value);

// Leading blanks, a sign and digits; positive values saturate at the largest
// unsigned value, negative ones at the most negative signed value.
std::uint32_t parseUnsigned32(const char* text);

// Digits in groups of three, "4,294,967,296"; `buffer` holds 27 bytes.
char* formatWithCommas(char* buffer, std::uint64_t value);

// "1 second", "2 hours 1 minute"; `buffer` holds 64 bytes.
char* formatElapsedTime(char* buffer, std::uint32_t milliseconds);

// Lowest terms; nothing changes when a part is null or zero.
void reduceFraction(std::int32_t* numerator, std::int32_t* denominator);

// [-]digits[.digits][;digits[.digits]]: the part after ';' divides the
// first. Returns where the reading stopped (the text itself when it does not
// start a number, the fraction then 0/1).
const char* parseFraction(const char* text, std::int32_t* numerator, std::int32_t* denominator);

// Positive values are frames per second, turned into hundredths of a
// millisecond per frame; negative values already are a frame time, in
// milliseconds when small and in hundredths when above 1500.
std::int32_t frameTimeOfRate(std::int32_t value);

}  // namespace zet
