// Frames and sound for the AVI writer's tests, the writing of them, and
// their reading back through our reader.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "zetutil/media/avi/avi_reader.h"
#include "zetutil/media/avi/avi_writer.h"

namespace zet::avi::testing {

// Frames of 37 × 11: an odd width pads every stored row.
inline constexpr std::uint32_t kWidth = 37;
inline constexpr std::uint32_t kHeight = 11;

struct TestMovie {
  std::uint32_t frameBits = 8;
  std::size_t pitch = 0;  // bytes, wider than a row
  std::vector<std::vector<std::uint8_t>> frames;
  std::vector<std::vector<std::uint8_t>> palettes;  // 256 × red, green, blue per frame
  std::vector<std::vector<std::uint8_t>> sound;     // the bytes put before each frame
};

// `count` frames with runs and noise (for RLE8's two kinds of codes), or
// with `smooth` gentle gradients that JPEG keeps well. With
// `paletteChanges` the palette of 8-bit frames changes at frame 2 in
// entries 7..9 and at frame 4 in all of them.
inline TestMovie makeMovie(std::uint32_t frameBits, std::uint32_t count, bool smooth = false,
                           bool paletteChanges = true) {
  TestMovie movie;
  movie.frameBits = frameBits;
  movie.pitch = (kWidth + 3) * frameBits / 8;
  std::vector<std::uint8_t> palette(768);
  for (std::size_t i = 0; i < 256; ++i) {
    palette[3 * i] = static_cast<std::uint8_t>(i);
    palette[3 * i + 1] = static_cast<std::uint8_t>(255 - i);
    palette[3 * i + 2] = static_cast<std::uint8_t>(smooth ? 64 + i / 2 : i * 7);
  }
  std::uint32_t noise = 12345;
  for (std::uint32_t f = 0; f < count; ++f) {
    if (paletteChanges && f == 2) palette[21] = palette[27] = 99;
    if (paletteChanges && f == 4) {
      for (auto& byte : palette) byte = static_cast<std::uint8_t>(byte ^ 0x5A);
    }
    std::vector<std::uint8_t> frame(movie.pitch * kHeight, 0xEE);
    for (std::uint32_t y = 0; y < kHeight; ++y) {
      for (std::uint32_t x = 0; x < kWidth; ++x) {
        noise = noise * 1103515245 + 12345;
        const bool run = x < 12 + f;
        const auto value = static_cast<std::uint8_t>(smooth ? 60 + 3 * x + 5 * y + f : run ? 10 * f + y : noise >> 16);
        std::uint8_t* pixel = &frame[y * movie.pitch + x * frameBits / 8];
        if (frameBits == 8) {
          *pixel = value;
        } else if (smooth) {
          pixel[0] = static_cast<std::uint8_t>(40 + 3 * x + 10 * f);
          pixel[1] = static_cast<std::uint8_t>(200 - 6 * y);
          pixel[2] = static_cast<std::uint8_t>(90 + 2 * x + 5 * y);
        } else {
          pixel[0] = value;
          pixel[1] = static_cast<std::uint8_t>(value ^ y);
          pixel[2] = static_cast<std::uint8_t>(x * 5);
        }
      }
    }
    movie.frames.push_back(frame);
    movie.palettes.push_back(palette);
  }
  return movie;
}

// Sound before each frame of `bytes[f]` bytes, every byte different from
// its neighbours.
inline void addSound(TestMovie& movie, const std::vector<std::size_t>& bytes) {
  std::uint8_t next = 1;
  for (const std::size_t size : bytes) {
    std::vector<std::uint8_t> piece(size);
    for (auto& byte : piece) byte = next += 7;
    movie.sound.push_back(piece);
  }
}

// The file's size, 0 when the writer failed.
inline std::uint64_t writeMovie(const std::string& name, const TestMovie& movie, AviWriterSettings settings,
                                const AviSoundFormat* sound = nullptr) {
  settings.width = kWidth;
  settings.height = kHeight;
  settings.frameBits = movie.frameBits;
  if (settings.rateNum == 0) settings.rateNum = 15;
  if (settings.rateDen == 0) settings.rateDen = 1;
  std::unique_ptr<AviWriter> writer = AviWriter::create(name, settings);
  EXPECT_TRUE(writer);
  if (!writer) return 0;
  if (sound) {
    EXPECT_TRUE(writer->setSound(*sound));
  }
  for (std::size_t f = 0; f < movie.frames.size(); ++f) {
    if (f < movie.sound.size()) writer->putSound(movie.sound[f]);
    EXPECT_TRUE(writer->putFrame(movie.frames[f].data(), movie.pitch, movie.palettes[f].data())) << f;
  }
  return writer->close();
}

// The frame as our reader gives 24-bit pictures: blue, green, red, top-down.
inline std::vector<std::uint8_t> expectedBgr(const TestMovie& movie, std::size_t f) {
  std::vector<std::uint8_t> bgr;
  for (std::uint32_t y = 0; y < kHeight; ++y) {
    for (std::uint32_t x = 0; x < kWidth; ++x) {
      const std::uint8_t* pixel = &movie.frames[f][y * movie.pitch + x * movie.frameBits / 8];
      if (movie.frameBits == 8) {
        const std::uint8_t* rgb = &movie.palettes[f][3 * std::size_t{*pixel}];
        bgr.insert(bgr.end(), {rgb[2], rgb[1], rgb[0]});
      } else {
        bgr.insert(bgr.end(), {pixel[0], pixel[1], pixel[2]});
      }
    }
  }
  return bgr;
}

// A decoded picture's colours, blue, green, red, top-down.
inline std::vector<std::uint8_t> pictureBgr(const still::ImageDescriptor& picture) {
  std::vector<std::uint8_t> bgr;
  for (std::uint32_t y = 0; y < picture.height(); ++y) {
    for (std::uint32_t x = 0; x < picture.width(); ++x) {
      const still::ColourEntry colour = still::colourAt(picture, x, y);
      bgr.insert(bgr.end(), {colour.blue, colour.green, colour.red});
    }
  }
  return bgr;
}

inline std::vector<std::uint8_t> allSound(const TestMovie& movie, std::uint32_t block) {
  std::vector<std::uint8_t> bytes;
  for (const auto& piece : movie.sound) bytes.insert(bytes.end(), piece.begin(), piece.end() - piece.size() % block);
  return bytes;
}

inline std::unique_ptr<AviReader> openAvi(const std::string& name) {
  std::unique_ptr<AviReader> reader;
  std::string reason;
  EXPECT_EQ(AviReader::open(name.c_str(), reader, reason), AviOpenResult::Opened) << reason;
  return reader;
}

}  // namespace zet::avi::testing
