// Trimming and word splitting of caller-owned strings, done in place.
#pragma once

#include <cstdint>

namespace zet {

// Takes the blanks off both ends, or off the start only.
void trimBlanks(char* text);
void trimLeadingBlanks(char* text);

// Trims, then takes off one pair of quotes that encloses the whole text;
// false (the text trimmed only) when there is none.
bool removeEnclosingQuotes(char* text);

// Takes the first item off `line` into `out`, which holds at least as many
// bytes as `line`. An item is a run of non-blanks; the blanks behind it and
// one comma after those blanks separate it from the rest and belong to
// neither. With `honourQuotes`, an item that opens with a quote runs to the
// closing quote and keeps its blanks; without a closing quote the rest of
// the line is the item.
char* takeFirstItem(char* out, char* line, bool honourQuotes);

// The first `byte` in `text`; null for the terminating zero.
char* findByte(const char* text, std::uint8_t byte);

}  // namespace zet
