// A PE32 or PE32+ file's headers as far as the resource reader needs them:
// the resource data directory and the section table that maps RVAs (addresses
// relative to the loaded image) to offsets in the file.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "zetutil/media/pe/byte_source.h"

namespace zet {

// Little-endian fields read straight from the source; null when it does
// not hold them.
std::optional<std::uint16_t> readLe16(const ByteSource& source, std::uint64_t offset);
std::optional<std::uint32_t> readLe32(const ByteSource& source, std::uint64_t offset);

// Where an RVA's bytes lie in the file, and how many of them the file holds
// from there on within the section.
struct FileSpan {
  std::uint64_t offset = 0;
  std::uint64_t length = 0;
};

class PeImage {
 public:
  // Null unless the file has a DOS header, the "PE\0\0" signature, an
  // optional header of magic 0x10b or 0x20b with at least three data
  // directories, and a section table the file holds.
  static std::optional<PeImage> read(const ByteSource& source);

  std::uint32_t resourceRva() const { return resourceRva_; }
  std::uint32_t resourceSize() const { return resourceSize_; }

  // Null when no section's raw data holds the RVA.
  std::optional<FileSpan> mapRva(std::uint32_t rva) const;

 private:
  struct Section {
    std::uint32_t virtualAddress;
    std::uint32_t virtualSize;
    std::uint32_t rawSize;
    std::uint32_t rawOffset;
  };
  std::uint32_t resourceRva_ = 0;
  std::uint32_t resourceSize_ = 0;
  std::vector<Section> sections_;
};

}  // namespace zet
