// A PE32 or PE32+ file made in code whose string block 1 holds given
// strings: the fixture of the resource reader's tests and of the front end's
// self-playing executables; and a real PE32+ linked by the MinGW binutils.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace zet::testing {

using Bytes = std::vector<std::uint8_t>;

// The made file's layout: headers, one section ".rsrc" whose raw data starts
// at kResources and is loaded at kSectionRva, and in it the resource tree
// type 6 -> block 1 -> language 0x409 -> the data entry -> the strings.
inline constexpr std::size_t kNewHeader = 0x40;
inline constexpr std::size_t kOptionalHeader = kNewHeader + 24;
inline constexpr std::size_t kResources = 0x200;
inline constexpr std::uint32_t kSectionRva = 0x1000;
inline constexpr std::size_t kTypeDirectory = 0x18;
inline constexpr std::size_t kBlockDirectory = 0x30;
inline constexpr std::size_t kDataEntry = 0x48;
inline constexpr std::size_t kStrings = 0x58;

inline void put16(Bytes& bytes, std::size_t at, std::uint32_t value) {
  if (bytes.size() < at + 2) bytes.resize(at + 2);
  bytes[at] = static_cast<std::uint8_t>(value);
  bytes[at + 1] = static_cast<std::uint8_t>(value >> 8);
}

inline void put32(Bytes& bytes, std::size_t at, std::uint32_t value) {
  put16(bytes, at, value & 0xFFFF);
  put16(bytes, at + 2, value >> 16);
}

inline std::size_t optionalHeaderSize(bool plus) { return plus ? 240 : 224; }

// A directory with one id entry.
inline void putDirectory(Bytes& bytes, std::size_t at, std::uint32_t id, std::uint32_t data) {
  put16(bytes, kResources + at + 14, 1);
  put32(bytes, kResources + at + 16, id);
  put32(bytes, kResources + at + 20, data);
}

// A PE32 (or PE32+) whose string block 1 holds `strings` (the rest empty),
// padded with zeros to `fileSize` bytes.
inline Bytes makeExecutable(bool plus, const std::vector<std::u16string>& strings, std::size_t fileSize = 0) {
  Bytes bytes(kResources, 0);
  bytes[0] = 'M';
  bytes[1] = 'Z';
  put32(bytes, 0x3C, kNewHeader);
  put32(bytes, kNewHeader, 0x00004550);
  put16(bytes, kNewHeader + 4, plus ? 0x8664 : 0x14C);
  put16(bytes, kNewHeader + 6, 1);
  put16(bytes, kNewHeader + 20, static_cast<std::uint32_t>(optionalHeaderSize(plus)));
  put16(bytes, kOptionalHeader, plus ? 0x20B : 0x10B);
  const std::size_t directories = kOptionalHeader + (plus ? 112 : 96);
  put32(bytes, directories - 4, 16);

  putDirectory(bytes, 0, 6, 0x80000000u | kTypeDirectory);
  putDirectory(bytes, kTypeDirectory, 1, 0x80000000u | kBlockDirectory);
  putDirectory(bytes, kBlockDirectory, 0x409, kDataEntry);
  std::size_t at = kResources + kStrings;
  for (std::size_t i = 0; i < 16; ++i) {
    const std::u16string text = i < strings.size() ? strings[i] : u"";
    put16(bytes, at, static_cast<std::uint32_t>(text.size()));
    at += 2;
    for (const char16_t unit : text) {
      put16(bytes, at, unit);
      at += 2;
    }
  }
  const auto blockSize = static_cast<std::uint32_t>(at - kResources - kStrings);
  const auto areaSize = static_cast<std::uint32_t>(at - kResources);
  put32(bytes, kResources + kDataEntry, kSectionRva + kStrings);
  put32(bytes, kResources + kDataEntry + 4, blockSize);
  put32(bytes, directories + 2 * 8, kSectionRva);
  put32(bytes, directories + 2 * 8 + 4, areaSize);

  const std::size_t section = kOptionalHeader + optionalHeaderSize(plus);
  std::copy_n(".rsrc", 5, bytes.begin() + static_cast<std::ptrdiff_t>(section));
  put32(bytes, section + 8, areaSize);
  put32(bytes, section + 12, kSectionRva);
  put32(bytes, section + 16, areaSize);
  put32(bytes, section + 20, kResources);
  if (bytes.size() < fileSize) bytes.resize(fileSize);
  return bytes;
}

// Links a PE32+ program whose string table holds `strings` (the lines of a
// STRINGTABLE block, e.g. "3, \"play:65536\"") with the MinGW binutils, as
// `folder`/player.exe. Nothing when they are not installed.
inline std::optional<std::string> linkExecutable(const std::string& folder, const std::string& strings) {
  if (std::system("command -v x86_64-w64-mingw32-windres >/dev/null 2>&1") != 0 ||
      std::system("command -v x86_64-w64-mingw32-ld >/dev/null 2>&1") != 0) {
    return std::nullopt;
  }
  const std::string script = folder + "/movie.rc";
  const std::string object = folder + "/movie.o";
  const std::string executable = folder + "/player.exe";
  const std::string write = "printf 'STRINGTABLE\\nBEGIN\\n%s\\nEND\\n' '" + strings + "' > '" + script + "'";
  const std::string link = write + " && x86_64-w64-mingw32-windres --preprocessor=cat '" + script + "' -O coff -o '" +
                           object + "' && x86_64-w64-mingw32-ld --subsystem windows -e 0 '" + object + "' -o '" +
                           executable + "'";
  if (std::system(link.c_str()) != 0) return std::nullopt;
  return executable;
}

}  // namespace zet::testing
