// The resource tree down to string block 1 and the offset in its strings.
#include "zetutil/media/pe/pe_resources.h"

#include <algorithm>
#include <vector>

#include "zetutil/media/pe/pe_image.h"

namespace zet {
namespace {

constexpr std::uint32_t kStringType = 6;    // RT_STRING
constexpr std::uint32_t kStringBlock = 1;   // strings 0 to 15
constexpr std::uint32_t kStringsInBlock = 16;
constexpr std::uint64_t kDirectoryHeaderBytes = 16;
constexpr std::uint64_t kEntryBytes = 8;
constexpr std::uint64_t kDataEntryBytes = 16;
constexpr std::uint32_t kHighBit = 0x80000000u;  // a name string / a subdirectory

// The resource area: offsets inside the tree are relative to its start and
// must stay inside it.
struct ResourceArea {
  const ByteSource& source;
  FileSpan span;

  bool holds(std::uint64_t offset, std::uint64_t count) const {
    return offset <= span.length && count <= span.length - offset;
  }
};

struct DirectoryEntry {
  std::uint32_t name;  // an id when the high bit is clear
  std::uint32_t data;  // a subdirectory when the high bit is set, else a data entry
};

// The entries of the directory at `offset`, as many of its counted entries
// as the area holds.
std::optional<std::vector<DirectoryEntry>> readDirectory(const ResourceArea& area, std::uint64_t offset) {
  if (!area.holds(offset, kDirectoryHeaderBytes)) return std::nullopt;
  const std::uint64_t start = area.span.offset + offset;
  const std::optional<std::uint16_t> named = readLe16(area.source, start + 12);
  const std::optional<std::uint16_t> ids = readLe16(area.source, start + 14);
  if (!named || !ids) return std::nullopt;
  const std::uint64_t room = (area.span.length - offset - kDirectoryHeaderBytes) / kEntryBytes;
  const std::uint64_t count = std::min<std::uint64_t>(std::uint64_t{*named} + *ids, room);
  std::vector<std::uint8_t> bytes(count * kEntryBytes);
  if (!area.source.read(start + kDirectoryHeaderBytes, bytes)) return std::nullopt;
  std::vector<DirectoryEntry> entries(count);
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint8_t* entry = bytes.data() + i * kEntryBytes;
    entries[i].name = std::uint32_t{entry[0]} | std::uint32_t{entry[1]} << 8 | std::uint32_t{entry[2]} << 16 |
                      std::uint32_t{entry[3]} << 24;
    entries[i].data = std::uint32_t{entry[4]} | std::uint32_t{entry[5]} << 8 | std::uint32_t{entry[6]} << 16 |
                      std::uint32_t{entry[7]} << 24;
  }
  return entries;
}

// The subdirectory that the entry with id `id` leads to.
std::optional<std::uint64_t> subdirectoryWithId(const std::vector<DirectoryEntry>& entries, std::uint32_t id) {
  for (const DirectoryEntry& entry : entries) {
    if (entry.name == id) {
      if (!(entry.data & kHighBit)) return std::nullopt;
      return entry.data & ~kHighBit;
    }
  }
  return std::nullopt;
}

// The string block's bytes: where its data entry says, no further than its
// section's raw data.
std::optional<FileSpan> stringBlock(const ByteSource& source, const PeImage& image) {
  const std::optional<FileSpan> areaSpan = image.mapRva(image.resourceRva());
  if (!areaSpan) return std::nullopt;
  const ResourceArea area{source, {areaSpan->offset, std::min<std::uint64_t>(areaSpan->length, image.resourceSize())}};

  // Three levels: type, name, language. Each level is read by its own step,
  // so a subdirectory that points back up cannot make the walk go round.
  const std::optional<std::vector<DirectoryEntry>> types = readDirectory(area, 0);
  const std::optional<std::uint64_t> typeDirectory = types ? subdirectoryWithId(*types, kStringType) : std::nullopt;
  const std::optional<std::vector<DirectoryEntry>> blocks =
      typeDirectory ? readDirectory(area, *typeDirectory) : std::nullopt;
  const std::optional<std::uint64_t> blockDirectory =
      blocks ? subdirectoryWithId(*blocks, kStringBlock) : std::nullopt;
  const std::optional<std::vector<DirectoryEntry>> languages =
      blockDirectory ? readDirectory(area, *blockDirectory) : std::nullopt;
  if (!languages || languages->empty() || (languages->front().data & kHighBit)) return std::nullopt;

  const std::uint64_t dataEntry = languages->front().data;
  if (!area.holds(dataEntry, kDataEntryBytes)) return std::nullopt;
  const std::optional<std::uint32_t> dataRva = readLe32(source, area.span.offset + dataEntry);
  const std::optional<std::uint32_t> dataSize = readLe32(source, area.span.offset + dataEntry + 4);
  const std::optional<FileSpan> data = dataRva ? image.mapRva(*dataRva) : std::nullopt;
  if (!data || !dataSize) return std::nullopt;
  return FileSpan{data->offset, std::min<std::uint64_t>(data->length, *dataSize)};
}

bool isDigitUnit(char16_t unit) { return unit >= '0' && unit <= '9'; }

enum class Search { NotFound, Found, Refused };

// Looks for ':' and a digit in one string of UTF-16 units; the number after
// the ':' must name a byte inside the file.
Search findOffset(const std::u16string& units, std::uint64_t fileSize, std::uint64_t& offset) {
  for (std::size_t i = 0; i + 1 < units.size(); ++i) {
    if (units[i] != ':' || !isDigitUnit(units[i + 1])) continue;
    std::uint64_t value = 0;
    for (std::size_t at = i + 1; at < units.size() && isDigitUnit(units[at]); ++at) {
      value = value * 10 + (units[at] - '0');
      if (value >= fileSize) return Search::Refused;  // also keeps the sum far from overflowing
    }
    offset = value;
    return Search::Found;
  }
  return Search::NotFound;
}

}  // namespace

std::optional<std::vector<std::u16string>> stringBlockOne(const ByteSource& executable) {
  const std::optional<PeImage> image = PeImage::read(executable);
  const std::optional<FileSpan> block = image ? stringBlock(executable, *image) : std::nullopt;
  if (!block) return std::nullopt;

  // Sixteen strings, each a 16-bit length and that many UTF-16 units; a
  // string that runs past the block ends the list.
  std::uint64_t at = 0;
  std::vector<std::uint8_t> bytes;
  std::vector<std::u16string> strings;
  for (std::uint32_t string = 0; string < kStringsInBlock; ++string) {
    if (block->length - at < 2) break;
    const std::optional<std::uint16_t> length = readLe16(executable, block->offset + at);
    if (!length || (block->length - at - 2) / 2 < *length) break;
    bytes.resize(std::size_t{*length} * 2);
    if (!executable.read(block->offset + at + 2, bytes)) break;
    at += 2 + bytes.size();
    std::u16string& units = strings.emplace_back(*length, u'\0');
    for (std::size_t i = 0; i < units.size(); ++i) {
      units[i] = static_cast<char16_t>(bytes[2 * i] | bytes[2 * i + 1] << 8);
    }
  }
  return strings;
}

std::optional<std::uint64_t> embeddedMovieOffset(const ByteSource& executable) {
  const std::optional<std::vector<std::u16string>> strings = stringBlockOne(executable);
  if (!strings) return std::nullopt;
  for (const std::u16string& units : *strings) {
    std::uint64_t offset = 0;
    switch (findOffset(units, executable.size(), offset)) {
      case Search::Found:
        return offset;
      case Search::Refused:
        return std::nullopt;
      case Search::NotFound:
        break;
    }
  }
  return std::nullopt;
}

std::optional<std::uint64_t> embeddedMovieOffset(const char* fileName) {
  platform::FileOpenOptions options;
  const platform::FileHandle file = platform::openFile(fileName, options);
  if (file == platform::kInvalidFile) return std::nullopt;
  const std::optional<std::uint64_t> offset = embeddedMovieOffset(FileByteSource(file));
  platform::closeFile(file);
  return offset;
}

}  // namespace zet
