// DetectFileType and the embedded text of self-playing executables.
#include "frontend/model/file_type.h"

#include <array>
#include <cstring>
#include <limits>

#include "frontend/model/selection.h"
#include "platform/file.h"
#include "zetutil/media/pe/byte_source.h"
#include "zetutil/media/pe/pe_resources.h"

namespace frontend {
namespace {

// The player that compiled the text read it into a 1024-unit buffer.
constexpr std::size_t kEmbeddedUnits = 1023;

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Both ".exe" and ".EXE" match; a name shorter than four characters never does.
bool hasExeExtension(const std::string& name) {
  return name.size() >= 4 && equalsIgnoringCase(name.substr(name.size() - 4), ".exe");
}

}  // namespace

// Example: "-x:4096 -y~~" loses its '~'s; the ':' before '4' gives offset 4096, and the switches
// become "-x -y". With no ':' before a digit, the whole text, colons included, is the switches,
// and the offset stays null.
EmbeddedText parseEmbeddedText(std::string_view text) {
  while (text.ends_with('~')) text.remove_suffix(1);
  EmbeddedText result;
  std::size_t colon = 0;
  while ((colon = text.find(':', colon)) != std::string_view::npos) {
    if (colon + 1 < text.size() && isDigit(text[colon + 1])) break;
    ++colon;
  }
  if (colon == std::string_view::npos) {
    result.switches = text;
    return result;
  }
  constexpr std::uint64_t kLargest = std::numeric_limits<std::uint64_t>::max();
  std::uint64_t offset = 0;
  for (std::size_t at = colon + 1; at < text.size() && isDigit(text[at]); ++at) {
    const auto digit = static_cast<std::uint64_t>(text[at] - '0');
    // If offset*10+digit would go past the largest value, offset is held at that value, and every
    // later digit keeps it there.
    offset = offset > (kLargest - digit) / 10 ? kLargest : offset * 10 + digit;
  }
  result.offset = offset;
  for (std::size_t at = 0; at < text.size(); ++at) {
    // Once an offset exists, every ':' is dropped, together with any digits right behind it.
    // "a:b:12" gives offset 12 and switches "ab".
    if (text[at] != ':') {
      result.switches += text[at];
      continue;
    }
    while (at + 1 < text.size() && isDigit(text[at + 1])) ++at;
  }
  return result;
}

// The file is closed before the strings are examined, whatever the result.
std::optional<std::string> readEmbeddedText(const std::string& fileName) {
  const platform::FileHandle file = platform::openFile(fileName.c_str(), {});
  if (file == platform::kInvalidFile) return std::nullopt;
  const std::optional<std::vector<std::u16string>> strings = zet::stringBlockOne(zet::FileByteSource(file));
  platform::closeFile(file);
  if (!strings) return std::nullopt;
  std::string text;
  std::size_t units = 0;
  for (const std::u16string& string : *strings) {
    for (const char16_t unit : string) {
      // The count is checked before each unit is used, so at most 1023 units are read. A unit
      // whose low byte is zero is counted but not added, and every high byte is dropped.
      if (units++ == kEmbeddedUnits) return text;
      if (const auto low = static_cast<char>(unit & 0xFF)) text += low;
    }
  }
  return text;
}

DetectedType detectFileType(const std::string& fileName, bool inspectPrograms, MessageBoxes& boxes) {
  DetectedType detected;
  if (inspectPrograms && hasExeExtension(fileName)) {
    // A file that is no executable with a string block is examined as it is.
    if (const std::optional<std::string> text = readEmbeddedText(fileName)) {
      const EmbeddedText embedded = parseEmbeddedText(*text);
      detected.embeddedOffset = embedded.offset.value_or(0);
      detected.embeddedSwitches = embedded.switches;
    }
  }

  std::array<std::uint8_t, 4> magic{};
  const platform::FileHandle file = platform::openFile(fileName.c_str(), {});
  if (file == platform::kInvalidFile) return detected;
  // The four magic bytes are read at the movie's offset, which is 0 for a plain file. A short
  // file, or an offset past the end, fails the read and leaves kOtherFile.
  const bool read = zet::FileByteSource(file).read(detected.embeddedOffset, magic);
  platform::closeFile(file);
  if (!read) return detected;

  const auto is = [&](const char* text) { return std::memcmp(magic.data(), text, 4) == 0; };
  // The four current versions are tested first, so only other "MVR" prefixes, such as "MVRa",
  // count as old and trigger the notice.
  if (is("MVRf") || is("MVRg") || is("MVRh") || is("MVRi")) {
    detected.type = kMovraFile;
  } else if (std::memcmp(magic.data(), "MVR", 3) == 0) {
    boxes.notice(kOldMovraFormat);
    detected.type = kOldMovraFile;
  } else if (is("PLK2") || is("PLK4")) {
    detected.type = kPelkoFile;
  }
  return detected;
}

}  // namespace frontend
