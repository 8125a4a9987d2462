#include "zetutil/media/pe/pe_image.h"

#include <algorithm>
#include <array>

namespace zet {
namespace {

constexpr std::uint64_t kNewHeaderPointer = 0x3C;  // in the DOS header
constexpr std::uint64_t kFileHeaderBytes = 24;     // signature + COFF header
constexpr std::uint64_t kSectionCountField = 6;    // from the signature
constexpr std::uint64_t kOptionalSizeField = 20;
constexpr std::uint64_t kSectionHeaderBytes = 40;
constexpr std::uint64_t kDirectoryBytes = 8;
constexpr std::uint32_t kResourceDirectory = 2;

// Where the data directories start in the optional header; the count of
// directories is the field just before them.
std::optional<std::uint64_t> dataDirectoriesOffset(std::uint16_t magic) {
  if (magic == 0x10b) return 96;   // PE32
  if (magic == 0x20b) return 112;  // PE32+
  return std::nullopt;
}

std::uint32_t le32(const std::uint8_t* bytes) {
  return std::uint32_t{bytes[0]} | std::uint32_t{bytes[1]} << 8 | std::uint32_t{bytes[2]} << 16 |
         std::uint32_t{bytes[3]} << 24;
}

}  // namespace

std::optional<std::uint16_t> readLe16(const ByteSource& source, std::uint64_t offset) {
  std::array<std::uint8_t, 2> bytes;
  if (!source.read(offset, bytes)) return std::nullopt;
  return static_cast<std::uint16_t>(bytes[0] | bytes[1] << 8);
}

std::optional<std::uint32_t> readLe32(const ByteSource& source, std::uint64_t offset) {
  std::array<std::uint8_t, 4> bytes;
  if (!source.read(offset, bytes)) return std::nullopt;
  return le32(bytes.data());
}

std::optional<PeImage> PeImage::read(const ByteSource& source) {
  const std::optional<std::uint16_t> dosMagic = readLe16(source, 0);
  const std::optional<std::uint32_t> newHeader = readLe32(source, kNewHeaderPointer);
  if (dosMagic != 0x5A4D || !newHeader) return std::nullopt;  // "MZ"
  const std::optional<std::uint32_t> signature = readLe32(source, *newHeader);
  const std::optional<std::uint16_t> sectionCount = readLe16(source, *newHeader + kSectionCountField);
  const std::optional<std::uint16_t> optionalSize = readLe16(source, *newHeader + kOptionalSizeField);
  if (signature != 0x00004550 || !sectionCount || !optionalSize) return std::nullopt;  // "PE\0\0"

  const std::uint64_t optionalHeader = *newHeader + kFileHeaderBytes;
  const std::optional<std::uint16_t> magic = readLe16(source, optionalHeader);
  const std::optional<std::uint64_t> directories = magic ? dataDirectoriesOffset(*magic) : std::nullopt;
  if (!directories || *optionalSize < *directories + (kResourceDirectory + 1) * kDirectoryBytes) return std::nullopt;
  const std::optional<std::uint32_t> directoryCount = readLe32(source, optionalHeader + *directories - 4);
  if (!directoryCount || *directoryCount <= kResourceDirectory) return std::nullopt;

  PeImage image;
  const std::uint64_t resourceEntry = optionalHeader + *directories + kResourceDirectory * kDirectoryBytes;
  const std::optional<std::uint32_t> resourceRva = readLe32(source, resourceEntry);
  const std::optional<std::uint32_t> resourceSize = readLe32(source, resourceEntry + 4);
  if (!resourceRva || !resourceSize) return std::nullopt;
  image.resourceRva_ = *resourceRva;
  image.resourceSize_ = *resourceSize;

  // At most 65535 headers of 40 bytes: read at once, once the file is
  // known to hold them.
  std::vector<std::uint8_t> table(*sectionCount * kSectionHeaderBytes);
  if (!source.read(optionalHeader + *optionalSize, table)) return std::nullopt;
  image.sections_.reserve(*sectionCount);
  for (std::size_t at = 0; at < table.size(); at += kSectionHeaderBytes) {
    const std::uint8_t* header = table.data() + at;
    image.sections_.push_back({le32(header + 12), le32(header + 8), le32(header + 16), le32(header + 20)});
  }
  return image;
}

std::optional<FileSpan> PeImage::mapRva(std::uint32_t rva) const {
  for (const Section& section : sections_) {
    // A section without a virtual size spans its raw data; bytes past the
    // raw data are zeros in memory and not in the file, so they are not
    // offered.
    const std::uint64_t extent = section.virtualSize != 0 ? section.virtualSize : section.rawSize;
    if (rva < section.virtualAddress || rva - section.virtualAddress >= extent) continue;
    const std::uint64_t into = rva - section.virtualAddress;
    const std::uint64_t held = std::min<std::uint64_t>(extent, section.rawSize);
    if (into >= held) return std::nullopt;
    return FileSpan{std::uint64_t{section.rawOffset} + into, held - into};
  }
  return std::nullopt;
}

}  // namespace zet
