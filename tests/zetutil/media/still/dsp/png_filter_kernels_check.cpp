// The PNG unfiltering variants against the plain routines on random rows
// of every pixel width, every variant against the filters' definition, and
// the writer's filtering of RGB rows against the plain routine.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "tests/zetutil/media/still/dsp/kernel_checks.h"
#include "zetutil/media/still/dsp/png_filter_kernels.h"

namespace zet::still {
namespace {

constexpr std::size_t kDistances[] = {1, 2, 3, 4, 6, 8};
constexpr const char* kFilterNames[] = {"Sub", "Up", "Average", "Paeth"};
// Bytes past the row that no routine may touch.
constexpr std::size_t kGuardBytes = 16;

PngFilterKernels::Unfilter filterOf(const PngFilterKernels& kernels, int filter) {
  switch (filter) {
    case 0: return kernels.sub;
    case 1: return kernels.up;
    case 2: return kernels.average;
    default: return kernels.paeth;
  }
}

// Bytes that are often equal or at the ends of the range, where Paeth's
// ties and the wrap of the sums show.
std::uint8_t sample(std::mt19937& random) {
  static constexpr std::uint8_t kEdges[] = {0, 1, 127, 128, 254, 255};
  return random() % 2 ? kEdges[random() % 6] : static_cast<std::uint8_t>(random());
}

struct RandomRows {
  std::vector<std::uint8_t> row;    // the filtered row, then the guard bytes
  std::vector<std::uint8_t> prior;  // exactly the row's length
  std::size_t bytes = 0;
  std::size_t distance = 0;

  RandomRows(std::mt19937& random, std::size_t pixels, std::size_t pixelBytes)
      : row(pixels * pixelBytes + kGuardBytes), prior(pixels * pixelBytes), bytes(pixels * pixelBytes),
        distance(pixelBytes) {
    for (auto& byte : row) byte = sample(random);
    for (auto& byte : prior) byte = sample(random);
  }

  std::vector<std::uint8_t> unfiltered(PngFilterKernels::Unfilter unfilter) const {
    std::vector<std::uint8_t> out = row;
    unfilter(out.data(), prior.data(), bytes, distance);
    return out;
  }
};

void compareRandomRows(std::mt19937& random, const PngFilterKernels& plain, const PngFilterKernels& variant) {
  for (int round = 0; round < 400; ++round) {
    for (const std::size_t distance : kDistances) {
      const std::size_t pixels = random() % 3 == 0 ? random() % 8 : random() % 200;
      const RandomRows rows(random, pixels, distance);
      for (int filter = 0; filter < 4; ++filter) {
        ASSERT_EQ(rows.unfiltered(filterOf(variant, filter)), rows.unfiltered(filterOf(plain, filter)))
            << kFilterNames[filter] << ", " << pixels << " pixels of " << distance << " bytes, round " << round;
      }
    }
  }
}

// The filters as the format defines them, byte by byte, with left and upper
// left taken as 0 before the row's first pixel.
std::vector<std::uint8_t> definedUnfilter(const RandomRows& rows, int filter) {
  std::vector<std::uint8_t> out = rows.row;
  for (std::size_t i = 0; i < rows.bytes; ++i) {
    const int a = i >= rows.distance ? out[i - rows.distance] : 0;
    const int b = rows.prior[i];
    const int c = i >= rows.distance ? rows.prior[i - rows.distance] : 0;
    const int p = a + b - c;
    const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    const int predictors[] = {a, b, (a + b) / 2, pa <= pb && pa <= pc ? a : pb <= pc ? b : c};
    out[i] = static_cast<std::uint8_t>(out[i] + predictors[filter]);
  }
  return out;
}

void checkDefinition(std::mt19937& random, const PngFilterKernels& variant) {
  for (int round = 0; round < 100; ++round) {
    for (const std::size_t distance : kDistances) {
      const RandomRows rows(random, random() % 40, distance);
      for (int filter = 0; filter < 4; ++filter) {
        ASSERT_EQ(rows.unfiltered(filterOf(variant, filter)), definedUnfilter(rows, filter))
            << kFilterNames[filter] << ", " << rows.bytes << " bytes of " << distance << "-byte pixels";
      }
    }
  }
}

// The writer's filtering of RGB rows, under limits that stop it anywhere
// along the row or never: the same cost or `limit`, and the same bytes
// whenever the row was filtered to its end.
void compareRgbRowFiltering(std::mt19937& random, const PngFilterKernels& plain, const PngFilterKernels& variant) {
  constexpr std::size_t kPadding = 3;  // the first pixel's left neighbours, zeros
  for (int round = 0; round < 3000; ++round) {
    const std::size_t bytes = 3 * (random() % 3 == 0 ? random() % 12 : random() % 200);
    std::vector<std::uint8_t> row(kPadding + bytes), prior(kPadding + bytes);
    for (std::size_t i = kPadding; i < row.size(); ++i) {
      row[i] = sample(random);
      prior[i] = sample(random);
    }
    const int filter = static_cast<int>(random() % 5);
    const std::uint64_t limit = random() % 4 == 0 ? UINT64_MAX : random() % (64 * bytes + 1);
    auto filtered = [&](const PngFilterKernels& kernels, std::uint64_t& cost) {
      std::vector<std::uint8_t> out(bytes + kGuardBytes, 0x5A);
      cost = kernels.filterRgbRow(filter, row.data() + kPadding, prior.data() + kPadding, bytes, out.data(), limit);
      return out;
    };
    std::uint64_t plainCost = 0, variantCost = 0;
    const std::vector<std::uint8_t> plainOut = filtered(plain, plainCost);
    const std::vector<std::uint8_t> variantOut = filtered(variant, variantCost);
    ASSERT_EQ(variantCost, plainCost) << "filter " << filter << ", " << bytes << " bytes, limit " << limit;
    if (plainCost < limit) {
      ASSERT_EQ(variantOut, plainOut) << "filter " << filter << ", " << bytes << " bytes";
    }
  }
}

}  // namespace

void addPngFilterChecks(testing::KernelCheckRegistry& registry) {
  registry.compareWithPlain("PngUnfilterRows", pngFilterKernelVariants(), compareRandomRows)
      .everyVariant("PngUnfilterDefinition", pngFilterKernelVariants(), checkDefinition)
      .compareWithPlain("PngFilterRgbRows", pngFilterKernelVariants(), compareRgbRowFiltering);
}

}  // namespace zet::still
