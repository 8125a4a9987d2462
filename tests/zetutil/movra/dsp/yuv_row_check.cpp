// The colour row converters' variants against the plain converter, on
// random lines and on every colour.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "tests/zetutil/movra/dsp/kernel_checks.h"
#include "zetutil/movra/dsp/yuv_row_converter.h"

namespace zet {
namespace {

struct RowBuffers {
  std::vector<std::uint8_t> luma[2], alpha[2], cr, cb;
  std::vector<std::uint8_t> destination[2];
};

// Random lines whose bytes lean to the extremes now and then, where the
// clamping and the truncation of negative chroma shares matter most.
std::uint8_t sample(std::mt19937& random) {
  switch (random() % 8) {
    case 0:
      return 0;
    case 1:
      return 255;
    case 2:
      return static_cast<std::uint8_t>(12 + random() % 10);  // around the black level
    case 3:
      return static_cast<std::uint8_t>(230 + random() % 10);  // around the white level
    default:
      return static_cast<std::uint8_t>(random());
  }
}

YuvRows randomRows(std::mt19937& random, RowBuffers& buffers, std::size_t pixels) {
  YuvRows rows;
  rows.pixels = pixels;
  rows.lines = 1 + random() % 2;
  rows.redBlueSwapped = random() % 2 == 0;
  rows.doubleWidth = random() % 3 == 0;
  const bool alpha = random() % 2 == 0;
  auto fill = [&](std::vector<std::uint8_t>& bytes, std::size_t count) {
    bytes.resize(count);
    for (auto& byte : bytes) byte = sample(random);
  };
  fill(buffers.cr, (pixels + 1) / 2);
  fill(buffers.cb, (pixels + 1) / 2);
  rows.cr = buffers.cr.data();
  rows.cb = buffers.cb.data();
  for (std::size_t line = 0; line < rows.lines; ++line) {
    fill(buffers.luma[line], pixels);
    rows.luma[line] = buffers.luma[line].data();
    if (alpha) {
      fill(buffers.alpha[line], pixels);
      rows.alpha[line] = buffers.alpha[line].data();
    }
  }
  return rows;
}

std::vector<std::uint8_t> convert(YuvRowsConverter converter, YuvRows rows, std::size_t lineBytes) {
  std::vector<std::uint8_t> out(2 * lineBytes + 16, 0x5A);
  rows.destination[0] = out.data();
  rows.destination[1] = out.data() + lineBytes;
  converter(rows);
  return out;
}

void compareRandomRows(std::mt19937& random, const YuvRowKernels& plain, const YuvRowKernels& variant) {
  for (int round = 0; round < 3000; ++round) {
    RowBuffers buffers;
    const std::size_t pixels = random() % 3 == 0 ? random() % 40 : random() % 300;
    const YuvRows rows = randomRows(random, buffers, pixels);
    const std::size_t lineBytes = pixels * (rows.doubleWidth ? 8 : 4);
    ASSERT_EQ(convert(variant.convertColour, rows, lineBytes), convert(plain.convertColour, rows, lineBytes))
        << "round " << round << ", " << pixels << " pixels, " << rows.lines << " lines";
  }
}

// Every Y against a grid of chroma pairs that includes both ends of each
// chroma plane, on single lines.
void compareColourGrid(std::mt19937&, const YuvRowKernels& plain, const YuvRowKernels& variant) {
  std::vector<std::uint8_t> luma(256);
  for (int y = 0; y < 256; ++y) luma[static_cast<std::size_t>(y)] = static_cast<std::uint8_t>(y);
  for (int cr = 0; cr < 256; cr += 5) {
    for (int cb = 0; cb < 256; cb += 3) {
      std::vector<std::uint8_t> crLine(128, static_cast<std::uint8_t>(cr)), cbLine(128, static_cast<std::uint8_t>(cb));
      YuvRows rows;
      rows.luma[0] = luma.data();
      rows.cr = crLine.data();
      rows.cb = cbLine.data();
      rows.pixels = 256;
      ASSERT_EQ(convert(variant.convertColour, rows, 1024), convert(plain.convertColour, rows, 1024))
          << cr << "," << cb;
    }
  }
}

// Every (Y, Cr, Cb) triple: each line pair holds one Cr level against every
// Cb level, for one luma level in one line and its complement in the other.
// The vector variants work the shares out in their own arithmetic, which
// must agree with the tables everywhere.
void compareEveryColour(std::mt19937&, const YuvRowKernels& plain, const YuvRowKernels& variant) {
  std::vector<std::uint8_t> crLine(256), cbLine(256), upper(512), lower(512);
  for (int i = 0; i < 256; ++i) cbLine[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i);
  YuvRows rows;
  rows.lines = 2;
  rows.luma[0] = upper.data();
  rows.luma[1] = lower.data();
  rows.cr = crLine.data();
  rows.cb = cbLine.data();
  rows.pixels = 512;
  for (int cr = 0; cr < 256; ++cr) {
    std::fill(crLine.begin(), crLine.end(), static_cast<std::uint8_t>(cr));
    for (int y = 0; y < 128; ++y) {
      std::fill(upper.begin(), upper.end(), static_cast<std::uint8_t>(y));
      std::fill(lower.begin(), lower.end(), static_cast<std::uint8_t>(255 - y));
      ASSERT_EQ(convert(variant.convertColour, rows, 2048), convert(plain.convertColour, rows, 2048))
          << "Cr " << cr << ", Y " << y << " and " << 255 - y;
    }
  }
}

}  // namespace

void addYuvRowChecks(testing::KernelCheckRegistry& registry) {
  registry.compareWithPlain("ColourRows", yuvRowKernelVariants(), compareRandomRows)
      .compareWithPlain("ColourGrid", yuvRowKernelVariants(), compareColourGrid)
      .compareWithPlain("EveryColour", yuvRowKernelVariants(), compareEveryColour);
}

}  // namespace zet
