// RLA files built in the tests: a 740-byte header, the scanline table and
// run-length coded channels, from samples given per scanline.
#pragma once

#include <bit>
#include <cstdint>
#include <vector>

#include "zetutil/media/still/byte_writer.h"

namespace zet::still::testing {

using Channel = std::vector<std::uint8_t>;  // one channel's samples of one scanline, big-endian

// Runs of two or more equal bytes as repeat packets, everything else as
// copy packets.
inline ByteBuffer rlaRuns(const Channel& samples) {
  ByteBuffer out;
  std::size_t i = 0;
  while (i < samples.size()) {
    std::size_t run = 1;
    while (i + run < samples.size() && run < 128 && samples[i + run] == samples[i]) ++run;
    if (run >= 2) {
      out.push_back(static_cast<std::uint8_t>(run - 1));
      out.push_back(samples[i]);
      i += run;
      continue;
    }
    std::size_t copy = 1;
    while (i + copy < samples.size() && copy < 128 &&
           !(i + copy + 1 < samples.size() && samples[i + copy] == samples[i + copy + 1])) {
      ++copy;
    }
    out.push_back(static_cast<std::uint8_t>(256 - copy));
    out.insert(out.end(), samples.begin() + static_cast<std::ptrdiff_t>(i),
               samples.begin() + static_cast<std::ptrdiff_t>(i + copy));
    i += copy;
  }
  return out;
}

inline Channel floatSamples(std::initializer_list<float> values) {
  Channel out;
  for (float v : values) {
    const auto raw = std::bit_cast<std::uint32_t>(v);
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(raw >> shift));
  }
  return out;
}

struct RlaLayout {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::uint32_t channels = 3;
  std::uint32_t mattes = 0;
  std::uint32_t channelBits = 8;
  std::uint32_t matteBits = 8;
};

// `scanlines` runs bottom-up; each holds the colour channels then the
// mattes. A channel given as coded bytes goes in as it is.
inline ByteBuffer rlaFileOfCodedChannels(const RlaLayout& layout, const std::vector<std::vector<ByteBuffer>>& scanlines) {
  ByteBuffer file(740, 0);
  auto put16 = [&](std::size_t at, std::uint32_t v) {
    file[at] = static_cast<std::uint8_t>(v >> 8);
    file[at + 1] = static_cast<std::uint8_t>(v);
  };
  // Window and active window: left, right, bottom, top; a picture placed
  // away from the origin.
  for (std::size_t at : {0u, 8u}) {
    put16(at, 10);
    put16(at + 2, 10 + layout.width - 1);
    put16(at + 4, 20);
    put16(at + 6, 20 + layout.height - 1);
  }
  put16(20, layout.channels);
  put16(22, layout.mattes);
  put16(26, 0xFFFE);
  put16(658, layout.channelBits);
  put16(662, layout.matteBits);
  const std::size_t tableAt = file.size();
  file.resize(tableAt + 4 * scanlines.size());
  for (std::size_t y = 0; y < scanlines.size(); ++y) {
    const auto offset = static_cast<std::uint32_t>(file.size());
    for (int k = 0; k < 4; ++k) file[tableAt + 4 * y + k] = static_cast<std::uint8_t>(offset >> (24 - 8 * k));
    for (const ByteBuffer& coded : scanlines[y]) {
      file.push_back(static_cast<std::uint8_t>(coded.size() >> 8));
      file.push_back(static_cast<std::uint8_t>(coded.size()));
      file.insert(file.end(), coded.begin(), coded.end());
    }
  }
  return file;
}

inline ByteBuffer rlaFile(const RlaLayout& layout, const std::vector<std::vector<Channel>>& scanlines) {
  std::vector<std::vector<ByteBuffer>> coded;
  for (const auto& scanline : scanlines) {
    coded.emplace_back();
    for (const Channel& channel : scanline) coded.back().push_back(rlaRuns(channel));
  }
  return rlaFileOfCodedChannels(layout, coded);
}

// An 8-bit RGB picture with a matte whose channels hold runs and changing
// values.
inline ByteBuffer variedRlaFile(std::uint32_t width, std::uint32_t height) {
  std::vector<std::vector<Channel>> scanlines(height);
  for (std::uint32_t y = 0; y < height; ++y) {
    for (std::uint32_t channel = 0; channel < 4; ++channel) {
      Channel samples;
      for (std::uint32_t x = 0; x < width; ++x) samples.push_back(static_cast<std::uint8_t>(x / 3 % 2 ? x * 29 + channel : y));
      scanlines[y].push_back(samples);
    }
  }
  return rlaFile({.width = width, .height = height, .mattes = 1}, scanlines);
}

}  // namespace zet::still::testing
