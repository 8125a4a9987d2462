/*
 * Byte-at-a-time PNG filter kernels, gathered in the table plainPngFilterKernels returns. Four
 * routines rebuild a row in place from its filtered bytes, the prior row and the pixel size in
 * bytes. filterRgbRow filters a row of 3-byte pixels into `out` for the writer and totals a cost
 * as it goes. The SSE2 table calls these for single-byte pixels and for the last bytes of a row.
 */
#include <algorithm>
#include <cstdlib>

#include "zetutil/media/still/dsp/png_filter_kernels.h"

namespace zet::still {
namespace {

// The first `distance` bytes have no left neighbour: theirs counts as 0.
void subRow(std::uint8_t* row, const std::uint8_t*, std::size_t bytes, std::size_t distance) {
  // Bytes before `distance` are left as they are, because adding a zero neighbour changes nothing;
  // the cast wraps each sum modulo 256.
  for (std::size_t i = distance; i < bytes; ++i) row[i] = static_cast<std::uint8_t>(row[i] + row[i - distance]);
}

void upRow(std::uint8_t* row, const std::uint8_t* prior, std::size_t bytes, std::size_t) {
  for (std::size_t i = 0; i < bytes; ++i) row[i] = static_cast<std::uint8_t>(row[i] + prior[i]);
}

void averageRow(std::uint8_t* row, const std::uint8_t* prior, std::size_t bytes, std::size_t distance) {
  for (std::size_t i = 0; i < bytes && i < distance; ++i) row[i] = static_cast<std::uint8_t>(row[i] + prior[i] / 2);
  for (std::size_t i = distance; i < bytes; ++i) {
    // The mean is taken in int before the cast, so left 200 and above 100 predict 150 rather than
    // a wrapped value.
    row[i] = static_cast<std::uint8_t>(row[i] + (row[i - distance] + prior[i]) / 2);
  }
}

// Ties go to left, then to above.
int paethPredictor(int left, int above, int upperLeft) {
  // Distances from p = left + above - upper left.
  const int leftDistance = std::abs(above - upperLeft);
  // Each distance is |p - x| with p substituted: for left 10, above 20 and upper left 15, p is 15
  // and the distances are 5, 5 and 0, so upper left wins.
  const int aboveDistance = std::abs(left - upperLeft);
  const int upperLeftDistance = std::abs(left + above - 2 * upperLeft);
  if (leftDistance <= aboveDistance && leftDistance <= upperLeftDistance) return left;
  return aboveDistance <= upperLeftDistance ? above : upperLeft;
}

// With no left neighbour the predictor is `above` (left and upper left are 0).
void paethRow(std::uint8_t* row, const std::uint8_t* prior, std::size_t bytes, std::size_t distance) {
  for (std::size_t i = 0; i < bytes && i < distance; ++i) row[i] = static_cast<std::uint8_t>(row[i] + prior[i]);
  for (std::size_t i = distance; i < bytes; ++i) {
    row[i] = static_cast<std::uint8_t>(row[i] + paethPredictor(row[i - distance], prior[i], prior[i - distance]));
  }
}

template <typename Predictor>
std::uint64_t filterRgbRowBy(const std::uint8_t* row, const std::uint8_t* prior, std::size_t bytes, std::uint8_t* out,
                             std::uint64_t limit, Predictor predict) {
  constexpr std::size_t kDistance = 3;
  std::uint64_t cost = 0;
  // The first pixel reads three bytes before `row` and `prior`, so callers must make those bytes
  // readable. The loop stops once the cost reaches the limit and leaves the later bytes of `out`
  // unwritten; the result is capped at the limit.
  for (std::size_t i = 0; i < bytes && cost < limit; ++i) {
    const auto filtered =
        static_cast<std::uint8_t>(row[i] - predict(row[i - kDistance], prior[i], prior[i - kDistance]));
    out[i] = filtered;
    // A byte counts as its magnitude when read as signed, so 250 adds 6.
    cost += filtered < 128 ? filtered : 256u - filtered;
  }
  return std::min(cost, limit);
}

std::uint64_t filterRgbRow(int filter, const std::uint8_t* row, const std::uint8_t* prior, std::size_t bytes,
                           std::uint8_t* out, std::uint64_t limit) {
  // Filters 0 to 3 are none, Sub, Up and Average; any other number takes Paeth.
  switch (filter) {
    case 0: return filterRgbRowBy(row, prior, bytes, out, limit, [](int, int, int) { return 0; });
    case 1: return filterRgbRowBy(row, prior, bytes, out, limit, [](int a, int, int) { return a; });
    case 2: return filterRgbRowBy(row, prior, bytes, out, limit, [](int, int b, int) { return b; });
    case 3: return filterRgbRowBy(row, prior, bytes, out, limit, [](int a, int b, int) { return (a + b) / 2; });
    default:
      return filterRgbRowBy(row, prior, bytes, out, limit, [](int a, int b, int c) { return paethPredictor(a, b, c); });
  }
}

}  // namespace

const PngFilterKernels& plainPngFilterKernels() {
  static constexpr PngFilterKernels kernels{subRow, upRow, averageRow, paethRow, filterRgbRow};
  return kernels;
}

}  // namespace zet::still
