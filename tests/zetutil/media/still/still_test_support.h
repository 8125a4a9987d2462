// Helpers of the still-image codec tests: files built byte by byte, and
// pictures compared pixel by pixel through their colours.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "zetutil/media/still/byte_writer.h"
#include "zetutil/media/still/image_descriptor.h"
#include "zetutil/media/still/still_format.h"
#include "zetutil/media/still/still_status.h"

namespace zet::still::testing {

struct FileBytes {
  ByteBuffer bytes;

  FileBytes& u8(std::initializer_list<std::uint32_t> values) {
    for (std::uint32_t v : values) bytes.push_back(static_cast<std::uint8_t>(v));
    return *this;
  }
  FileBytes& le16(std::initializer_list<std::uint32_t> values) {
    for (std::uint32_t v : values) ByteWriter{bytes}.put16(v);
    return *this;
  }
  FileBytes& le32(std::initializer_list<std::uint32_t> values) {
    for (std::uint32_t v : values) ByteWriter{bytes}.put32(v);
    return *this;
  }
  FileBytes& text(const std::string& value) {
    bytes.insert(bytes.end(), value.begin(), value.end());
    return *this;
  }
  FileBytes& zeros(std::size_t count) {
    bytes.insert(bytes.end(), count, std::uint8_t{0});
    return *this;
  }
  std::size_t size() const { return bytes.size(); }
};

inline std::uint32_t rgbOf(const ColourEntry& c) {
  return std::uint32_t{c.red} << 16 | std::uint32_t{c.green} << 8 | c.blue;
}

// Every pixel's colour, top-down, as 0xRRGGBB.
inline std::vector<std::uint32_t> coloursOf(const ImageDescriptor& image) {
  std::vector<std::uint32_t> colours;
  for (std::uint32_t y = 0; y < image.height(); ++y) {
    for (std::uint32_t x = 0; x < image.width(); ++x) colours.push_back(rgbOf(colourAt(image, x, y)));
  }
  return colours;
}

// A reader's fixture and what it must deliver.
struct ReaderCase {
  const char* name;
  ByteBuffer file;
  std::uint32_t bits;
  std::vector<std::uint32_t> colours;  // top-down
  std::vector<std::uint8_t> alpha;     // top-down; empty without alpha
};

// The probe and the reader agree on the case's depth and alpha, and the
// reader delivers its colours and alpha.
inline void expectReadsAsDescribed(ProbeFunction probeFile, ReadFunction readFile, const ReaderCase& c) {
  StillProbe probe;
  ASSERT_EQ(probeFile(c.file, probe), 0) << stillReason();
  ImageDescriptor image, alpha;
  ASSERT_EQ(readFile(c.file, image, &alpha), 0) << stillReason();
  EXPECT_EQ(probe.bits, c.bits);
  EXPECT_EQ(image.bits(), c.bits);
  EXPECT_EQ(coloursOf(image), c.colours);
  EXPECT_EQ(probe.alpha, !c.alpha.empty());
  if (!c.alpha.empty()) {
    std::vector<std::uint8_t> alphaValues;
    for (std::uint32_t y = 0; y < alpha.height(); ++y) {
      for (std::uint32_t x = 0; x < alpha.width(); ++x) alphaValues.push_back(alpha.row(y)[x]);
    }
    EXPECT_EQ(alpha.bits(), 8u);
    EXPECT_EQ(alphaValues, c.alpha);
  }
}

// A picture of the depth with varied content: indices cycling through the
// colour table (whose entries are distinct), or varied direct colours.
inline ImageDescriptor variedPicture(std::uint32_t width, std::uint32_t height, std::uint32_t bits) {
  ImageDescriptor image;
  EXPECT_EQ(createImage(image, width, height, bits), 0);
  if (bits <= 8) {
    const std::uint32_t entries = 1u << bits;
    for (std::uint32_t i = 0; i < entries; ++i) {
      image.colours[i] = {static_cast<std::uint8_t>(i * 7), static_cast<std::uint8_t>(255 - i),
                          static_cast<std::uint8_t>(i * 3 + 1), 0};
    }
    image.coloursInUse = entries;
    for (std::uint32_t y = 0; y < height; ++y) {
      for (std::uint32_t x = 0; x < width; ++x) {
        // Runs of equal pixels next to changing ones, so run coding is used.
        const std::uint32_t index = (x / 4 % 2 ? x : x / 4) + 3 * y;
        setIndexAt(image, x, y, static_cast<std::uint8_t>(index % entries));
      }
    }
    return image;
  }
  for (std::uint32_t y = 0; y < height; ++y) {
    std::uint8_t* row = image.row(y);
    for (std::size_t i = 0; i < width * bits / 8; ++i) row[i] = static_cast<std::uint8_t>(i / 5 % 3 ? i * 13 + y : y);
  }
  return image;
}

}  // namespace zet::still::testing
