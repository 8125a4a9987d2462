// The resampler against a direct computation of its definition written
// here: every filter, enlarging and shrinking, sides of 1, and sources whose
// filter reaches past the edges (reflected back into the picture).
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "tests/support/test_seed.h"
#include "zetutil/media/input/pipeline/resampler.h"

namespace zet {
namespace {

// A piecewise cubic kernel of support 2: 8/9 at 0, 1/18 at 1 and 0 at 2, so its weights at whole
// shifts sum to 1.
double cubic(double t) {
  const double a = std::fabs(t);
  if (a < 1.0) return (7.0 / 6.0) * a * a * a - 2.0 * t * t + 8.0 / 9.0;
  if (a < 2.0) return -(7.0 / 18.0) * a * a * a + 2.0 * t * t - (10.0 / 3.0) * a + 16.0 / 9.0;
  return 0.0;
}
double linear(double t) { return std::fabs(t) < 1.0 ? 1.0 - std::fabs(t) : 0.0; }
// Half-open, so a centre exactly between two samples takes only the right one.
double box(double t) { return -0.5 <= t && t < 0.5 ? 1.0 : 0.0; }

struct FilterModel {
  ScalingFilter filter;
  double (*k)(double);
  double support;
};
constexpr FilterModel kFilters[] = {
    {ScalingFilter::kCubic, cubic, 2.0}, {ScalingFilter::kLinear, linear, 1.0}, {ScalingFilter::kBox, box, 0.5}};

struct Tap {
  long index;
  double weight;
};

// Every source sample in reach, zero weights included, in ascending order.
std::vector<std::vector<Tap>> modelAxis(long m, long n, const FilterModel& f) {
  // When both sides are above 1 the axes map end to end: 5 source samples to 13 give scale 12 / 4
  // = 3, so output 12 lands on source 4. A side of 1 uses the plain size ratio instead.
  const double scale = (m != 1 && n != 1) ? double(m - 1) / double(n - 1) : double(m) / double(n);
  std::vector<std::vector<Tap>> axis(m);
  for (long i = 0; i < m; ++i) {
    const double c = double(i) / scale;
    // When shrinking, the kernel is stretched by 1 / scale and its values scaled down, so more
    // source samples share each output.
    const double reach = scale < 1 ? f.support / scale : f.support;
    double total = 0;
    for (long j = long(std::ceil(c - reach)); j <= long(std::floor(c + reach)); ++j) {
      const double w = scale < 1 ? f.k((c - double(j)) * scale) * scale : f.k(c - double(j));
      long r = j;
      // Indices past either end reflect without repeating the edge: -1 reads 1, and with 4 samples
      // index 4 reads 2. The modulo keeps far reaches inside.
      if (r < 0) r = (-r) % n;
      if (r >= n) r = n - 1 - (r - n + 1) % n;
      axis[i].push_back({r, w});
      total += w;
    }
    // Dividing by the total makes each output's weights sum to 1, including after the reflected
    // taps.
    for (Tap& tap : axis[i]) tap.weight /= total;
  }
  return axis;
}

// Sums at or below 0 and from 254.5 up are clamped. In between, adding 0.499999 rounds exact
// halves down, so 2.5 gives 2.
std::uint32_t modelChannel(double v) {
  if (v <= 0) return 0;
  if (v >= 254.5) return 255;
  return static_cast<std::uint32_t>(v + static_cast<double>(0.499999f));
}

// Filters each source column horizontally into unrounded doubles, then vertically, rounding only
// the final channel. All four bytes, alpha included, are treated alike.
std::vector<std::uint32_t> modelScale(const std::vector<std::uint32_t>& source, long sw, long sh, long dw, long dh,
                                      const FilterModel& f) {
  const auto columns = modelAxis(dw, sw, f);
  const auto rows = modelAxis(dh, sh, f);
  std::vector<std::uint32_t> out(dw * dh);
  for (long x = 0; x < dw; ++x) {
    std::vector<double> cache(4 * sh);
    for (long y = 0; y < sh; ++y) {
      for (int c = 0; c < 4; ++c) {
        double sum = 0;
        for (const Tap& t : columns[x]) sum += t.weight * double((source[y * sw + t.index] >> (8 * c)) & 0xFF);
        cache[4 * y + c] = sum;
      }
    }
    for (long y = 0; y < dh; ++y) {
      std::uint32_t pixel = 0;
      for (int c = 0; c < 4; ++c) {
        double sum = 0;
        for (const Tap& t : rows[y]) sum += t.weight * cache[4 * t.index + c];
        pixel |= modelChannel(sum) << (8 * c);
      }
      out[y * dw + x] = pixel;
    }
  }
  return out;
}

struct Sizes {
  std::uint32_t sourceWidth, sourceHeight, width, height;
};

TEST(Resampler, EveryFilterMatchesTheDirectComputationPixelForPixel) {
  // Enlarging, shrinking, one axis each way, equal sizes, sides of 1, and
  // block edges of the column loop (17, 33 columns).
  constexpr Sizes kSizes[] = {{5, 4, 13, 11}, {40, 30, 7, 9},  {9, 20, 33, 6}, {6, 6, 6, 6},
                              {1, 1, 4, 3},   {7, 5, 1, 1},    {1, 6, 17, 1}, {3, 1, 2, 5},
                              {2, 2, 3, 3},   {64, 3, 17, 12}, {3, 64, 5, 2}};
  std::mt19937 random(testing::testSeed());
  for (const FilterModel& f : kFilters) {
    for (const Sizes& s : kSizes) {
      std::vector<std::uint32_t> source(s.sourceWidth * s.sourceHeight);
      // Extremes next to each other drive the cubic's sums past 0 and 255.
      for (auto& p : source) p = random() % 3 == 0 ? (random() % 2 ? 0xFFFFFFFFu : 0u) : std::uint32_t(random());
      // A pitch three pixels wider than the picture leaves marker pixels after each row to catch
      // writes past it.
      const long pitch = s.width + 3;
      std::vector<std::uint32_t> out(pitch * s.height, 0xDEADBEEF);
      Resampler resampler(s.width, s.height, s.sourceWidth, s.sourceHeight, f.filter);
      // Strides are in bytes, four per pixel.
      resampler.scale(source.data(), 4 * s.sourceWidth, out.data(), 4 * pitch);
      const auto expected = modelScale(source, s.sourceWidth, s.sourceHeight, s.width, s.height, f);
      for (std::uint32_t y = 0; y < s.height; ++y) {
        for (std::uint32_t x = 0; x < s.width; ++x) {
          ASSERT_EQ(out[y * pitch + x], expected[y * s.width + x])
              << "filter " << int(f.filter) << ", " << s.sourceWidth << "x" << s.sourceHeight << " -> " << s.width
              << "x" << s.height << " at " << x << "," << y;
        }
        ASSERT_EQ(out[y * pitch + s.width], 0xDEADBEEF) << "wrote past the row";
      }
    }
  }
}

TEST(Resampler, EdgeSamplesReflectIntoThePicture) {
  // The cubic at scale 1 reaches one sample past each end (its weights at
  // a distance of 2 are 0 and left out).
  const AxisWeights cubicAxis = buildAxisWeights(4, 4, ScalingFilter::kCubic);
  // Output pixel 0's taps reflect index -1 to 1, and output 3's taps reflect index 4 to 2.
  EXPECT_EQ(std::vector<std::uint32_t>(cubicAxis.index.begin(), cubicAxis.index.begin() + cubicAxis.start[1]),
            (std::vector<std::uint32_t>{1, 0, 1}));
  EXPECT_EQ(std::vector<std::uint32_t>(cubicAxis.index.begin() + cubicAxis.start[3], cubicAxis.index.end()),
            (std::vector<std::uint32_t>{2, 3, 2}));
}

TEST(Resampler, FramesOfOtherDepthsScaleAsTheir32BitPixels) {
  // A bottom-up 24-bit frame with padded rows.
  constexpr std::uint32_t kWidth = 5, kHeight = 4, kPitch = 16;
  std::mt19937 random(testing::testSeed());
  std::vector<std::uint8_t> bytes(kPitch * kHeight);
  for (auto& b : bytes) b = std::uint8_t(random());
  std::vector<std::uint32_t> pixels(kWidth * kHeight);
  for (std::uint32_t y = 0; y < kHeight; ++y) {
    // Picture row y is stored at kHeight - 1 - y. Each pixel's three bytes fill the low, middle
    // and high bytes, with alpha 0.
    const std::uint8_t* row = bytes.data() + (kHeight - 1 - y) * kPitch;
    for (std::uint32_t x = 0; x < kWidth; ++x) {
      pixels[y * kWidth + x] = row[3 * x] | (row[3 * x + 1] << 8) | (std::uint32_t(row[3 * x + 2]) << 16);
    }
  }
  // The view starts at the last stored row and steps back a pitch per row, which reads the picture
  // top-down.
  const FrameView frame{bytes.data() + (kHeight - 1) * kPitch, -std::ptrdiff_t{kPitch}, kWidth, kHeight, 24, nullptr};
  ResamplerSlot slot;
  std::vector<std::uint32_t> fromFrame(9 * 7), fromPixels(9 * 7);
  // prepare is called again before each scale. The two results must equal each other and the model
  // fed the unpacked pixels.
  slot.prepare(9, 7, kWidth, kHeight, ScalingFilter::kCubic).scale(frame, fromFrame.data(), 4 * 9);
  slot.prepare(9, 7, kWidth, kHeight, ScalingFilter::kCubic).scale(pixels.data(), 4 * kWidth, fromPixels.data(), 4 * 9);
  EXPECT_EQ(fromFrame, fromPixels);
  EXPECT_EQ(fromFrame, modelScale(pixels, kWidth, kHeight, 9, 7, kFilters[0]));
}

}  // namespace
}  // namespace zet
