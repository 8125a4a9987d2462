// Bjøntegaard delta rate: how many more bytes one codec needs than another
// at equal quality, averaged over the quality range both curves cover.
// Each curve is the logarithm of the bytes as a function of PSNR through
// its measured points, interpolated by a monotone piecewise cubic (PCHIP,
// Fritsch and Carlson's slopes), which never overshoots between points the
// way a single fitted polynomial can.
#pragma once

#include <optional>
#include <vector>

namespace movra::bench {

struct RatePoint {
  double bytes = 0;
  double psnr = 0;
};

// The monotone piecewise cubic through (x, y) points with strictly
// increasing x.
class MonotoneCubic {
 public:
  MonotoneCubic(std::vector<double> x, std::vector<double> y);
  // The integral from a to b, both within the points' range, a <= b.
  double integral(double a, double b) const;

 private:
  std::vector<double> x_, y_, slope_;
};

// (test bytes / reference bytes at equal PSNR) - 1, as a fraction: +0.5
// means the test needs 50 % more. Empty when either curve has fewer than two
// points, a zero byte count or two points of equal PSNR, or when the curves'
// PSNR ranges do not overlap.
std::optional<double> bdRate(std::vector<RatePoint> reference, std::vector<RatePoint> test);

}  // namespace movra::bench
