// The JPEG decoding kernels' variants against the plain routines: inverse
// DCTs of typical, sparse and wildly out-of-range blocks, and colour and
// upsampling rows of every short length.
#include <gtest/gtest.h>

#include <vector>

#include "tests/zetutil/media/still/dsp/kernel_checks.h"
#include "zetutil/media/still/dsp/jpeg_decode_kernels.h"

namespace zet::still {
namespace {

// Bytes past the output that no routine may touch.
constexpr std::size_t kGuardBytes = 16;

// A quarter of the bytes are 0 or 255, so the extremes come up often, and the rest are uniform.
std::vector<std::uint8_t> randomBytes(std::mt19937& random, std::size_t count) {
  std::vector<std::uint8_t> bytes(count);
  for (auto& byte : bytes) byte = random() % 4 == 0 ? (random() % 2 ? 0 : 255) : static_cast<std::uint8_t>(random());
  return bytes;
}

// One 8×8 block: its coefficients and their quantisation steps, zero unless set.
struct Block {
  std::int16_t coefficients[64] = {};
  std::uint16_t quant[64] = {};
};

// Typical blocks (a few small terms, 8-bit steps), a DC term alone, and any
// 16-bit values at all, whose products and sums wrap.
Block randomBlock(std::mt19937& random, int kind) {
  Block block;
  for (int i = 0; i < 64; ++i) {
    switch (kind) {
      case 0:
        // Kind 0: about a third of the terms nonzero, from −1024 to 1023, with steps from 1 to
        // 255.
        block.coefficients[i] = random() % 3 == 0 ? static_cast<std::int16_t>(static_cast<int>(random() % 2048) - 1024) : 0;
        block.quant[i] = static_cast<std::uint16_t>(1 + random() % 255);
        break;
      case 1:
        // Kind 1: only the first coefficient is nonzero, from −2048 to 2047.
        block.coefficients[i] = i == 0 ? static_cast<std::int16_t>(static_cast<int>(random() % 4096) - 2048) : 0;
        block.quant[i] = static_cast<std::uint16_t>(1 + random() % 255);
        break;
      default:
        // Any bit pattern for both arrays, zero steps included.
        block.coefficients[i] = static_cast<std::int16_t>(random());
        block.quant[i] = static_cast<std::uint16_t>(random());
    }
  }
  return block;
}

std::vector<std::uint8_t> inverseDct(const JpegDecodeKernels& kernels, const Block& block) {
  // A stride of 13 leaves 5 bytes between rows. The buffer is prefilled with 0x5A and compared
  // whole, so writes between rows or into the guard show as a mismatch.
  constexpr std::size_t kStride = 13;
  std::vector<std::uint8_t> samples(7 * kStride + 8 + kGuardBytes, 0x5A);
  kernels.inverseDct(block.coefficients, block.quant, samples.data(), kStride);
  return samples;
}

void compareInverseDct(std::mt19937& random, const JpegDecodeKernels& plain, const JpegDecodeKernels& variant) {
  for (int round = 0; round < 30000; ++round) {
    // Kinds cycle 0, 1, 2, so each gets 10000 of the 30000 rounds.
    const int kind = round % 3;
    const Block block = randomBlock(random, kind);
    // Stops at the first mismatching block and reports its kind and round, so the run can be
    // traced with the same seed.
    ASSERT_EQ(inverseDct(variant, block), inverseDct(plain, block)) << "block kind " << kind << ", round " << round;
  }
}

void compareColourRows(std::mt19937& random, const JpegDecodeKernels& plain, const JpegDecodeKernels& variant) {
  for (int round = 0; round < 3000; ++round) {
    // A third of rounds use counts below 40, zero included, and the rest go up to 299.
    const std::size_t count = random() % 3 == 0 ? random() % 40 : random() % 300;
    const auto luma = randomBytes(random, count), cb = randomBytes(random, count), cr = randomBytes(random, count);
    auto convert = [&](const JpegDecodeKernels& kernels) {
      // Three output bytes per pixel, then the guard, all prefilled so stray writes differ between
      // variants.
      std::vector<std::uint8_t> bgr(3 * count + kGuardBytes, 0x5A);
      kernels.ycbcrToBgr(luma.data(), cb.data(), cr.data(), bgr.data(), count);
      return bgr;
    };
    ASSERT_EQ(convert(variant), convert(plain)) << count << " pixels";
  }
}

void compareUpsampling(std::mt19937& random, const JpegDecodeKernels& plain, const JpegDecodeKernels& variant) {
  for (int round = 0; round < 3000; ++round) {
    // At least one sample, unlike the colour rows, which may be empty.
    const std::size_t count = 1 + (random() % 3 == 0 ? random() % 40 : random() % 300);
    const auto nearer = randomBytes(random, count), farther = randomBytes(random, count);
    auto across = [&](const JpegDecodeKernels& kernels) {
      // Two output samples per input sample, then the guard.
      std::vector<std::uint8_t> out(2 * count + kGuardBytes, 0x5A);
      kernels.upsampleH2V1(nearer.data(), count, out.data());
      return out;
    };
    auto acrossAndDown = [&](const JpegDecodeKernels& kernels) {
      std::vector<std::uint8_t> out(2 * count + kGuardBytes, 0x5A);
      // The same nearer and farther rows feed both variants, so any difference comes from the
      // routine alone.
      kernels.upsampleH2V2(nearer.data(), farther.data(), count, out.data());
      return out;
    };
    ASSERT_EQ(across(variant), across(plain)) << "h2v1, " << count << " samples";
    ASSERT_EQ(acrossAndDown(variant), acrossAndDown(plain)) << "h2v2, " << count << " samples";
  }
}

}  // namespace

// Each check runs every variant from jpegDecodeKernelVariants against the plain kernels with the
// comparison given. Each call's result takes the next call, so all three are registered on the
// same registry.
void addJpegDecodeChecks(testing::KernelCheckRegistry& registry) {
  registry.compareWithPlain("JpegInverseDct", jpegDecodeKernelVariants(), compareInverseDct)
      .compareWithPlain("JpegColourRows", jpegDecodeKernelVariants(), compareColourRows)
      .compareWithPlain("JpegUpsampling", jpegDecodeKernelVariants(), compareUpsampling);
}

}  // namespace zet::still
