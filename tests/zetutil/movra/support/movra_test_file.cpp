/*
 * Assembles a test movie file in memory. Each frame becomes one packet: every track's sound bytes
 * behind a 4-byte size, then the frame's video bytes. The file is a 44-byte header, three
 * per-track tables, an index of packet offsets and then the packets. All 32-bit fields are
 * little-endian, written by putU32 and read by getU32. videoData builds a frame's video bytes from
 * coded planes.
 */
#include "tests/zetutil/movra/support/movra_test_file.h"

#include <algorithm>

namespace zet::testing {

void putU32(std::string& bytes, std::size_t offset, std::uint32_t value) {
  // Least significant byte first; the string must already hold offset + 4 bytes.
  for (int i = 0; i < 4; ++i) bytes[offset + static_cast<std::size_t>(i)] = static_cast<char>(value >> (8 * i));
}

std::uint32_t getU32(const std::string& bytes, std::size_t offset) {
  std::uint32_t value = 0;
  // Reads from the highest byte down, so byte offset+0 ends up as the lowest 8 bits.
  for (int i = 3; i >= 0; --i) value = value << 8 | static_cast<unsigned char>(bytes[offset + static_cast<std::size_t>(i)]);
  return value;
}

std::string u32Bytes(std::uint32_t value) {
  std::string bytes(4, '\0');
  putU32(bytes, 0, value);
  return bytes;
}

// The header is 44 bytes, followed by three 4-byte tables per track (12 bytes per track): with 2
// tracks, entry 3 is at 44 + 24 + 12 = 80.
std::size_t indexEntryOffset(const TestMovie& movie, std::size_t i) { return 44 + 12 * movie.tracks.size() + 4 * i; }

std::string buildMovraFile(const TestMovie& movie) {
  std::vector<std::string> packets;
  for (const TestFrame& frame : movie.frames) {
    std::string packet;
    for (std::size_t t = 0; t < movie.tracks.size(); ++t) {
      // Tracks with no entry in frame.sound still get a size field of 0.
      const std::string sound = t < frame.sound.size() ? frame.sound[t] : std::string();
      packet += u32Bytes(static_cast<std::uint32_t>(sound.size())) + sound;
    }
    packets.push_back(packet + frame.video);
  }
  const auto frames = static_cast<std::uint32_t>(movie.frames.size());
  const std::uint32_t indexFrames = frames + movie.unusedIndexEntries;
  std::size_t largest = 0;
  for (const std::string& packet : packets) largest = std::max(largest, packet.size());

  std::string file(44, '\0');
  file[0] = 'M';
  file[1] = 'V';
  file[2] = 'R';
  file[3] = movie.version;
  putU32(file, kFramesField, frames);
  putU32(file, kLargestFrameField, static_cast<std::uint32_t>(largest));
  putU32(file, kIndexFramesField, indexFrames);
  putU32(file, kWidthField, movie.width);
  putU32(file, kHeightField, movie.height);
  putU32(file, kRateNumField, movie.rateNum);
  putU32(file, kRateDivField, movie.rateDiv);
  putU32(file, kVideoFlagsField, movie.videoFlags);
  putU32(file, kTracksField, static_cast<std::uint32_t>(movie.tracks.size()));
  for (const TestTrack& track : movie.tracks) file += u32Bytes(track.bufferSize);
  for (const TestTrack& track : movie.tracks) file += u32Bytes(track.format);
  for (const TestTrack& track : movie.tracks) file += u32Bytes(track.id);

  // Packets start after the index, which has indexFrames + 1 entries: with no tracks, 2 frames and
  // 1 unused entry, the first packet is at 44 + 4 * 4 = 60.
  std::uint32_t offset = static_cast<std::uint32_t>(file.size() + 4 * (std::size_t{indexFrames} + 1));
  for (std::uint32_t i = 0; i <= indexFrames; ++i) {
    std::uint32_t entry = 0;
    // A key frame's entry has 1 ORed into its offset.
    if (i < frames) entry = offset | (movie.frames[i].key ? 1u : 0u);
    // The entry at `frames` holds the offset just past the last packet; entries after it stay 0.
    if (i == frames) entry = offset;
    file += u32Bytes(entry);
    if (i < frames) offset += static_cast<std::uint32_t>(packets[i].size());
  }
  for (const std::string& packet : packets) file += packet;
  // The size field counts every byte after the first 8, which are the magic and the size field
  // itself.
  putU32(file, kFileSizeField, static_cast<std::uint32_t>(file.size() - 8));
  return file;
}

std::string videoData(const std::vector<std::uint8_t>& luma, const std::vector<std::uint8_t>& cr,
                      const std::vector<std::uint8_t>& cb, bool lumaPrefix, const std::vector<std::uint8_t>* alpha) {
  auto text = [](const std::vector<std::uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); };
  std::string data;
  // Each size prefix includes its own 4 bytes.
  if (alpha) data += u32Bytes(static_cast<std::uint32_t>(alpha->size() + 4)) + text(*alpha);
  if (lumaPrefix) data += u32Bytes(static_cast<std::uint32_t>(luma.size() + 4));
  return data + text(luma) + text(cr) + text(cb);
}

}  // namespace zet::testing
