// Small media files made in code for the tools' tests: YUV4MPEG2 clips,
// PCM WAV sound and BMP pictures, each with content that changes from
// pixel to pixel and frame to frame.
#pragma once

#include <cstdint>
#include <string>

namespace zet::testing {

// `colourSpace` is the header's C tag without the C ("420jpeg", "444",
// "420p10", "mono"); the planes are written as 8-bit 4:4:4 for "444" and as
// 8-bit 4:2:0 for any other tag. `rate` is the F tag without the F.
void writeY4m(const std::string& path, std::uint32_t width, std::uint32_t height, std::uint32_t frames,
              const std::string& colourSpace = "420jpeg", const std::string& rate = "25:1");

// Raw 32-bit BGRA frames, back to back.
void writeBgra(const std::string& path, std::uint32_t width, std::uint32_t height, std::uint32_t frames);

// `seconds` of a tone at `sampleRate` Hz.
void writeWav(const std::string& path, std::uint32_t sampleRate, std::uint16_t channels, std::uint16_t bits,
              double seconds);

// A 24-bit bottom-up BMP picture.
void writeBmp(const std::string& path, std::uint32_t width, std::uint32_t height);

}  // namespace zet::testing
