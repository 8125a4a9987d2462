// Trimming and word splitting of caller-owned strings, done in place.
#include "zetutil/core/text_helpers.h"

#include <cstring>
#include <string_view>

#include "zetutil/core/text_rules.h"

namespace zet {
namespace {

unsigned char byteAt(const char* text, std::size_t index) { return static_cast<unsigned char>(text[index]); }

// Moves a piece of the text to its start; the piece lies inside the text.
void keepOnly(char* text, std::string_view piece) {
  // memmove, since the piece lies inside text and the two ranges overlap.
  std::memmove(text, piece.data(), piece.size());
  text[piece.size()] = '\0';
}

}  // namespace

void trimLeadingBlanks(char* text) { keepOnly(text, withoutLeadingBlanks(text)); }

void trimBlanks(char* text) { keepOnly(text, withoutBlanksAround(text)); }

bool removeEnclosingQuotes(char* text) {
  trimBlanks(text);
  const std::string_view trimmed(text);
  // A lone quote fails the size check; a text of "a" with its quotes becomes a.
  if (trimmed.size() < 2 || trimmed.front() != '"' || trimmed.back() != '"') return false;
  keepOnly(text, trimmed.substr(1, trimmed.size() - 2));
  return true;
}

char* takeFirstItem(char* out, char* line, bool honourQuotes) {
  // A null out is returned as it is; a null line leaves out empty.
  if (!out) return out;
  if (!line) {
    *out = '\0';
    return out;
  }
  trimLeadingBlanks(line);
  const std::string_view rest(line);
  std::string_view item;
  std::size_t consumed = 0;
  if (honourQuotes && line[0] == '"') {
    const std::size_t closing = rest.find('"', 1);
    if (closing != std::string_view::npos) {
      item = rest.substr(1, closing - 1);
      consumed = closing + 1;
    } else {
      // Without a closing quote the rest, minus its trailing blanks, is the item and nothing is
      // left in the line.
      item = withoutTrailingBlanks(rest);
      consumed = rest.size();
    }
  } else {
    while (consumed < rest.size() && !isBlank(byteAt(line, consumed))) ++consumed;
    item = rest.substr(0, consumed);
    while (isBlank(byteAt(line, consumed))) ++consumed;
    // With "ab , cd" the item is ab, consumed passes the blanks and the comma, and the line
    // becomes cd.
    if (line[consumed] == ',') ++consumed;
  }
  std::memmove(out, item.data(), item.size());
  out[item.size()] = '\0';
  // Quoted mode trims the rest at both ends, unquoted mode at the start only.
  keepOnly(line, honourQuotes ? withoutBlanksAround(rest.substr(consumed))
                              : withoutLeadingBlanks(rest.substr(consumed)));
  return out;
}

char* findByte(const char* text, std::uint8_t byte) {
  // Byte 0 answers null instead of strchr's pointer to the terminator.
  if (byte == 0) return nullptr;
  return const_cast<char*>(std::strchr(text, static_cast<char>(byte)));
}

}  // namespace zet
