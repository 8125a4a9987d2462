/*
 * Reads the sound part at the front of a frame packet, where each track's entry is a 32-bit
 * little-endian length followed by that many bytes. Both public functions share skipTracks:
 * videoDataOffset steps over every track, and trackSoundBytes steps over the tracks before the
 * wanted one and then checks that track's own entry.
 */
#include "zetutil/movra/reader/sound_part.h"

#include "zetutil/movra/format/little_endian.h"

namespace zet {
namespace {

// Steps over the entries of the first `count` tracks; nothing when one runs past the packet.
std::optional<std::uint32_t> skipTracks(const std::uint8_t* packet, std::uint32_t packetBytes,
                                        std::uint32_t count) {
  // Kept in 64 bits so that offset + 4 plus a length of up to 2^32 - 1 cannot wrap.
  std::uint64_t offset = 0;
  for (std::uint32_t i = 0; i < count; ++i) {
    if (packetBytes - offset < 4) return std::nullopt;
    // With entries of 3 and 0 bytes in an 11-byte packet, offset goes 0, 7, 11.
    const std::uint64_t next = offset + 4 + readLittleEndian32(packet + offset);
    if (next > packetBytes) return std::nullopt;
    offset = next;
  }
  return static_cast<std::uint32_t>(offset);
}

}  // namespace

std::optional<std::uint32_t> videoDataOffset(const std::uint8_t* packet, std::uint32_t packetBytes,
                                             std::uint32_t tracks) {
  return skipTracks(packet, packetBytes, tracks);
}

std::optional<SoundBytes> trackSoundBytes(const std::uint8_t* packet, std::uint32_t packetBytes,
                                          std::uint32_t track) {
  const std::optional<std::uint32_t> offset = skipTracks(packet, packetBytes, track);
  // The track's entry needs 4 bytes for its length field.
  if (!offset || packetBytes - *offset < 4) return std::nullopt;
  const std::uint32_t bytes = readLittleEndian32(packet + *offset);
  // Compared against the bytes left after that field.
  if (bytes > packetBytes - *offset - 4) return std::nullopt;
  return SoundBytes{packet + *offset + 4, bytes};
}

}  // namespace zet
