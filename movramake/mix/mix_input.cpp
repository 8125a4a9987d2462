/*
 * Opens a movie file for the mix and checks all of it before anything uses it: the header at
 * `base`, a nonzero frame rate, the three track tables and the frame index, then every packet
 * against the file. check runs these reads one after another, and each read continues from where
 * the one before left the file position, so their order must match the file's layout. On any
 * result but kReady, openMixInput closes the file, so an open file only ever reaches a caller
 * together with kReady.
 */
#include "movramake/mix/mix_input.h"

#include "zetutil/movra/format/little_endian.h"

namespace movra {
namespace {

constexpr std::int32_t kInputBufferBytes = 0x40000;

// Reads `count` little-endian words from the current position; on a short read it returns false
// and leaves `words` unchanged.
bool readWords(ZetFileRecord* file, std::vector<std::uint32_t>& words, std::uint64_t count) {
  std::vector<std::uint8_t> bytes(count * 4);
  if (zet::fileGetWholeBytes(file, bytes.data(), static_cast<std::uint32_t>(bytes.size())) != bytes.size()) {
    return false;
  }
  words.resize(count);
  for (std::size_t i = 0; i < count; ++i) words[i] = zet::readLittleEndian32(&bytes[i * 4]);
  return true;
}

// Every packet lies inside the file, after the index and in order, and the
// sound parts of each fit inside it.
bool packetsFit(MixInput& input, std::uint64_t movieBytes) {
  // Packets may not start before the index ends. The loop also takes the frames + 1 entry, which
  // marks where the last packet ends.
  std::uint64_t previous = zet::movraIndexEnd(input.header);
  for (std::uint32_t f = 0; f <= input.frames(); ++f) {
    const std::uint64_t start = input.packetStart(f);
    // Starts must never decrease, so that packetBytes, an unsigned difference, cannot wrap around.
    if (start < previous || start > movieBytes) return false;
    previous = start;
  }
  std::vector<std::uint8_t> packet;
  for (std::uint32_t f = 0; f < input.frames(); ++f) {
    // Each sound part is a 4-byte size followed by that many bytes: a part of size 10 at offset 0
    // puts the next part at 14. Whatever follows the last track is the video.
    if (!readPacket(input, f, packet)) return false;
    std::uint64_t at = 0;
    for (std::uint32_t t = 0; t < input.tracks(); ++t) {
      // The size word itself must fit before it is read.
      if (at + 4 > packet.size()) return false;
      at += 4 + std::uint64_t{zet::readLittleEndian32(&packet[at])};
      if (at > packet.size()) return false;
    }
  }
  return true;
}

MixInputResult check(MixInput& input) {
  const std::uint64_t fileBytes = zet::fileSize(input.file);
  // A file too short to hold a header at `base` is not treated as damaged; it is reported as not
  // being a movie at all.
  if (fileBytes < input.base + zet::kMovraHeaderBytes) return MixInputResult::kNotMovra;
  zet::fileSetPos(input.file, input.base);
  zet::MovraHeaderBytes bytes;
  if (zet::fileGetWholeBytes(input.file, bytes, zet::kMovraHeaderBytes) != zet::kMovraHeaderBytes) {
    return MixInputResult::kNotMovra;
  }
  input.header = zet::parseMovraHeader(bytes);
  if (!zet::movraVersionFlags(input.header.magic)) return MixInputResult::kNotMovra;
  // A movie without a frame rate plays nowhere, and every sound budget is
  // worked out from the rate.
  if (input.rateNum() == 0 || input.rateDiv() == 0) return MixInputResult::kNotMovra;

  const std::uint64_t movieBytes = fileBytes - input.base;
  const std::uint32_t tracks = input.tracks(), indexFrames = input.header.index_frames;
  // index_frames must cover every frame, so that index[frames] exists for the end of the last
  // packet.
  if (indexFrames < input.frames() || zet::movraIndexEnd(input.header) > movieBytes) {
    return MixInputResult::kDamaged;
  }
  // Reads the buffer sizes, formats and ids, then index_frames + 1 index entries, in file order
  // straight after the header.
  if (!readWords(input.file, input.bufferSizes, tracks) || !readWords(input.file, input.formats, tracks) ||
      !readWords(input.file, input.ids, tracks) ||
      !readWords(input.file, input.index, std::uint64_t{indexFrames} + 1)) {
    return MixInputResult::kDamaged;
  }
  return packetsFit(input, movieBytes) ? MixInputResult::kReady : MixInputResult::kDamaged;
}

}  // namespace

// This relies on packetsFit having checked that the starts do not decrease and lie within the
// file.
bool readPacket(MixInput& input, std::uint32_t frame, std::vector<std::uint8_t>& packet) {
  packet.resize(input.packetBytes(frame));
  zet::fileSetPos(input.file, input.base + input.packetStart(frame));
  const auto size = static_cast<std::uint32_t>(packet.size());
  return zet::fileGetWholeBytes(input.file, packet.data(), size) == size;
}

MixInputResult openMixInput(const char* name, std::uint32_t offset, MixInput& input) {
  // A null name is reported as kCannotOpen.
  input.file = name ? zet::fileOpen(kInputBufferBytes, name, zet::kFileOpenRead) : nullptr;
  if (!input.file) return MixInputResult::kCannotOpen;
  input.base = offset;
  const MixInputResult result = check(input);
  if (result != MixInputResult::kReady) {
    zet::fileClose(input.file);
    input.file = nullptr;
  }
  return result;
}

}  // namespace movra
