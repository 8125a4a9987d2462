#include "bench/bd_rate.h"

#include <algorithm>
#include <cmath>

namespace movra::bench {
namespace {

int signOf(double value) { return (value > 0) - (value < 0); }

// The end slope from the first two intervals, kept from pointing against
// the data and from overshooting (the three-point rule PCHIP uses).
double endSlope(double h0, double h1, double m0, double m1) {
  const double slope = ((2 * h0 + h1) * m0 - h0 * m1) / (h0 + h1);
  if (signOf(slope) != signOf(m0)) return 0;
  if (signOf(m0) != signOf(m1) && std::abs(slope) > 3 * std::abs(m0)) return 3 * m0;
  return slope;
}

// The points sorted by PSNR as (PSNR, log bytes); empty when a curve cannot
// be interpolated.
std::optional<std::pair<std::vector<double>, std::vector<double>>> logCurve(std::vector<RatePoint> points) {
  if (points.size() < 2) return std::nullopt;
  std::sort(points.begin(), points.end(), [](const RatePoint& a, const RatePoint& b) { return a.psnr < b.psnr; });
  std::vector<double> psnr, logBytes;
  for (const RatePoint& point : points) {
    if (!(point.bytes > 0) || (!psnr.empty() && !(point.psnr > psnr.back()))) return std::nullopt;
    psnr.push_back(point.psnr);
    logBytes.push_back(std::log(point.bytes));
  }
  return std::make_pair(std::move(psnr), std::move(logBytes));
}

}  // namespace

MonotoneCubic::MonotoneCubic(std::vector<double> x, std::vector<double> y)
    : x_(std::move(x)), y_(std::move(y)), slope_(x_.size(), 0.0) {
  const std::size_t n = x_.size();
  if (n < 2) return;
  std::vector<double> h(n - 1), m(n - 1);
  for (std::size_t k = 0; k + 1 < n; ++k) {
    h[k] = x_[k + 1] - x_[k];
    m[k] = (y_[k + 1] - y_[k]) / h[k];
  }
  if (n == 2) {
    slope_[0] = slope_[1] = m[0];
    return;
  }
  // Inside: zero at a turning point, else the weighted harmonic mean of the
  // neighbouring secants, which keeps each piece monotone.
  for (std::size_t k = 1; k + 1 < n; ++k) {
    if (signOf(m[k - 1]) * signOf(m[k]) <= 0) continue;
    const double w1 = 2 * h[k] + h[k - 1], w2 = h[k] + 2 * h[k - 1];
    slope_[k] = (w1 + w2) / (w1 / m[k - 1] + w2 / m[k]);
  }
  slope_[0] = endSlope(h[0], h[1], m[0], m[1]);
  slope_[n - 1] = endSlope(h[n - 2], h[n - 3], m[n - 2], m[n - 3]);
}

double MonotoneCubic::integral(double a, double b) const {
  // Each piece is y_k + s_k u + c2 u^2 + c3 u^3 in u = x - x_k; its
  // antiderivative is exact, so no sampling error enters the BD-rate.
  double total = 0;
  for (std::size_t k = 0; k + 1 < x_.size(); ++k) {
    const double from = std::max(a, x_[k]), to = std::min(b, x_[k + 1]);
    if (from >= to) continue;
    const double h = x_[k + 1] - x_[k], secant = (y_[k + 1] - y_[k]) / h;
    const double c2 = (3 * secant - 2 * slope_[k] - slope_[k + 1]) / h;
    const double c3 = (slope_[k] + slope_[k + 1] - 2 * secant) / (h * h);
    const auto antiderivative = [&](double u) {
      return u * (y_[k] + u * (slope_[k] / 2 + u * (c2 / 3 + u * c3 / 4)));
    };
    total += antiderivative(to - x_[k]) - antiderivative(from - x_[k]);
  }
  return total;
}

std::optional<double> bdRate(std::vector<RatePoint> reference, std::vector<RatePoint> test) {
  const auto referenceCurve = logCurve(std::move(reference));
  const auto testCurve = logCurve(std::move(test));
  if (!referenceCurve || !testCurve) return std::nullopt;
  const double low = std::max(referenceCurve->first.front(), testCurve->first.front());
  const double high = std::min(referenceCurve->first.back(), testCurve->first.back());
  if (!(high > low)) return std::nullopt;
  const MonotoneCubic referenceLog(referenceCurve->first, referenceCurve->second);
  const MonotoneCubic testLog(testCurve->first, testCurve->second);
  const double meanDifference = (testLog.integral(low, high) - referenceLog.integral(low, high)) / (high - low);
  return std::exp(meanDifference) - 1;
}

}  // namespace movra::bench
