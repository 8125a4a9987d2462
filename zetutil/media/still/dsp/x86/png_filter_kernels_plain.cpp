#include <cstdlib>

#include "zetutil/media/still/dsp/png_filter_kernels.h"

namespace zet::still {
namespace {

// The first `distance` bytes have no left neighbour: theirs counts as 0.
void subRow(std::uint8_t* row, const std::uint8_t*, std::size_t bytes, std::size_t distance) {
  for (std::size_t i = distance; i < bytes; ++i) row[i] = static_cast<std::uint8_t>(row[i] + row[i - distance]);
}

void upRow(std::uint8_t* row, const std::uint8_t* prior, std::size_t bytes, std::size_t) {
  for (std::size_t i = 0; i < bytes; ++i) row[i] = static_cast<std::uint8_t>(row[i] + prior[i]);
}

void averageRow(std::uint8_t* row, const std::uint8_t* prior, std::size_t bytes, std::size_t distance) {
  for (std::size_t i = 0; i < bytes && i < distance; ++i) row[i] = static_cast<std::uint8_t>(row[i] + prior[i] / 2);
  for (std::size_t i = distance; i < bytes; ++i) {
    row[i] = static_cast<std::uint8_t>(row[i] + (row[i - distance] + prior[i]) / 2);
  }
}

// Ties go to left, then to above.
int paethPredictor(int left, int above, int upperLeft) {
  // Distances from p = left + above - upper left.
  const int leftDistance = std::abs(above - upperLeft);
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

}  // namespace

const PngFilterKernels& plainPngFilterKernels() {
  static constexpr PngFilterKernels kernels{subRow, upRow, averageRow, paethRow};
  return kernels;
}

}  // namespace zet::still
