#include "movramake/ratecontrol/global_shift.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace movra {
namespace {

struct Sums {
  std::vector<std::int64_t> columns, rows;
};

Sums sumsOf(const std::uint8_t* plane, std::uint32_t width, std::uint32_t height) {
  Sums sums{std::vector<std::int64_t>(width), std::vector<std::int64_t>(height)};
  for (std::uint32_t y = 0; y < height; ++y) {
    const std::uint8_t* row = plane + std::size_t{y} * width;
    std::int64_t total = 0;
    for (std::uint32_t x = 0; x < width; ++x) {
      sums.columns[x] += row[x];
      total += row[x];
    }
    sums.rows[y] = total;
  }
  return sums;
}

// The offset d (|d| <= kMaxGlobalShift, and at most a quarter of the length
// so that enough overlaps) whose mean absolute difference between
// current[i] and previous[i + d] over the overlap is least; 0 on ties, so a
// still picture stays put.
int bestOffset(const std::vector<std::int64_t>& current, const std::vector<std::int64_t>& previous) {
  const int length = static_cast<int>(current.size());
  const int reach = std::min(kMaxGlobalShift, length / 4);
  int best = 0;
  double bestCost = -1;
  for (int d = -reach; d <= reach; ++d) {
    const int first = std::max(0, -d), last = std::min(length, length - d);
    std::int64_t cost = 0;
    for (int i = first; i < last; ++i) cost += std::abs(current[static_cast<std::size_t>(i)] - previous[static_cast<std::size_t>(i + d)]);
    const double mean = static_cast<double>(cost) / (last - first);
    if (bestCost < 0 || mean < bestCost || (mean == bestCost && std::abs(d) < std::abs(best))) {
      best = d;
      bestCost = mean;
    }
  }
  return best;
}

}  // namespace

PlaneShift findGlobalShift(const std::uint8_t* plane, const std::uint8_t* previous, std::uint32_t width,
                           std::uint32_t height) {
  const Sums now = sumsOf(plane, width, height);
  const Sums before = sumsOf(previous, width, height);
  return {bestOffset(now.columns, before.columns), bestOffset(now.rows, before.rows)};
}

}  // namespace movra
