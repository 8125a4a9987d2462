#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <random>
#include <vector>

#include "tests/support/test_seed.h"
#include "tests/zetutil/movra/support/transform_under_test.h"

namespace zet {
namespace {

using testing::randomSignal;
using testing::TransformUnderTest;

// The four definitions summed directly in double precision, for the
// outputs at the ends, around the middle and at every 29th index; the
// cosines come from a table of cos(pi m / 4n).
class Reference {
 public:
  explicit Reference(std::uint32_t length) : n_(length), cos_(8 * length) {
    for (std::size_t m = 0; m < cos_.size(); ++m) {
      cos_[m] = std::cos(std::numbers::pi * static_cast<double>(m) / (4.0 * n_));
    }
    for (std::uint32_t k = 0; k < n_; ++k) {
      if (k < 3 || k + 3 > n_ || (k + 2 >= n_ / 2 && k <= n_ / 2 + 2) || k % 29 == 0) {
        checked_.push_back(k);
      }
    }
  }

  const std::vector<std::uint32_t>& checked() const { return checked_; }

  // Output position p holds R(p / 2) or I(p / 2); position 1 holds R(n / 2).
  std::vector<double> forwardRealDft(const std::vector<float>& x) const {
    std::vector<double> out(n_);
    for (std::uint32_t p : checked_) {
      const std::uint32_t k = p == 1 ? n_ / 2 : p / 2;
      const bool imaginary = p > 1 && p % 2 == 1;
      double sum = 0;
      for (std::uint32_t j = 0; j < n_; ++j) {
        sum += x[j] * (imaginary ? sine(8ull * j * k) : cosine(8ull * j * k));
      }
      out[p] = sum;
    }
    return out;
  }

  std::vector<double> inverseRealDft(const std::vector<float>& a) const {
    std::vector<double> out(n_);
    for (std::uint32_t k : checked_) {
      double sum = (a[0] + a[1] * (k % 2 ? -1.0 : 1.0)) / 2;
      for (std::uint32_t j = 1; j < n_ / 2; ++j) {
        sum += a[2 * j] * cosine(8ull * j * k) + a[2 * j + 1] * sine(8ull * j * k);
      }
      out[k] = sum;
    }
    return out;
  }

  // cos(pi (j + 1/2) k / n) = cos(pi x 2 (2j + 1) k / 4n), and alike below.
  std::vector<double> forwardDct(const std::vector<float>& x) const {
    std::vector<double> out(n_);
    for (std::uint32_t k : checked_) {
      double sum = 0;
      for (std::uint32_t j = 0; j < n_; ++j) sum += x[j] * cosine(2ull * (2 * j + 1) * k);
      out[k] = sum;
    }
    return out;
  }

  std::vector<double> inverseDct(const std::vector<float>& a) const {
    std::vector<double> out(n_);
    for (std::uint32_t k : checked_) {
      double sum = 0;
      for (std::uint32_t j = 0; j < n_; ++j) sum += a[j] * cosine(2ull * j * (2 * k + 1));
      out[k] = sum;
    }
    return out;
  }

 private:
  // cos(pi m / 4n) for a whole multiple m.
  double cosine(unsigned long long m) const { return cos_[m % cos_.size()]; }
  // sin(2 pi j k / n) = cos(2 pi j k / n - pi / 2): m = 8jk, minus 2n.
  double sine(unsigned long long m) const { return cos_[(m + cos_.size() - 2 * n_) % cos_.size()]; }

  std::uint32_t n_;
  std::vector<double> cos_;
  std::vector<std::uint32_t> checked_;
};

// Largest difference at the checked outputs, as a fraction of the largest
// expected value.
double relativeError(const std::vector<float>& got, const std::vector<double>& expected,
                     const std::vector<std::uint32_t>& checked) {
  double largest = 0, error = 0;
  for (std::uint32_t i : checked) {
    largest = std::max(largest, std::fabs(expected[i]));
    error = std::max(error, std::fabs(got[i] - expected[i]));
  }
  return error / largest;
}

class SoundTransformTest : public ::testing::TestWithParam<std::uint32_t> {};

TEST_P(SoundTransformTest, EveryTransformMatchesItsDefinition) {
  const std::uint32_t n = GetParam();
  std::mt19937 random(testing::testSeed());
  TransformUnderTest transform(n, plainSoundKernels());
  const Reference reference(n);
  const std::vector<float> x = randomSignal(n, random);

  std::vector<float> data = x;
  transform->forwardRealDft(data.data());
  EXPECT_LT(relativeError(data, reference.forwardRealDft(x), reference.checked()), 2e-6);
  data = x;
  transform->inverseRealDft(data.data());
  EXPECT_LT(relativeError(data, reference.inverseRealDft(x), reference.checked()), 2e-6);
  data = x;
  transform->forwardDct(data.data());
  EXPECT_LT(relativeError(data, reference.forwardDct(x), reference.checked()), 2e-6);
  data = x;
  transform->inverseDct(data.data());
  EXPECT_LT(relativeError(data, reference.inverseDct(x), reference.checked()), 2e-6);
}

// The codec's scales make each inverse undo its forward transform: the
// Fourier pair scales by n / 2, the cosine pair (with C(0) halved) too.
TEST_P(SoundTransformTest, InversesUndoTheForwardTransforms) {
  const std::uint32_t n = GetParam();
  std::mt19937 random(testing::testSeed());
  TransformUnderTest transform(n, soundKernels());
  const std::vector<float> x = randomSignal(n, random);
  const double scale = 2.0 / n;

  std::vector<float> data = x;
  transform->forwardRealDft(data.data());
  transform->inverseRealDft(data.data());
  for (std::uint32_t i = 0; i < n; ++i) ASSERT_NEAR(data[i] * scale, x[i], 0.05) << i;

  data = x;
  transform->forwardDct(data.data());
  data[0] *= 0.5f;
  transform->inverseDct(data.data());
  for (std::uint32_t i = 0; i < n; ++i) ASSERT_NEAR(data[i] * scale, x[i], 0.05) << i;
}

INSTANTIATE_TEST_SUITE_P(Lengths, SoundTransformTest, ::testing::Values(512u, 1024u, 2048u, 4096u));

}  // namespace
}  // namespace zet
