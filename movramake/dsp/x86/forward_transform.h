// The steps of the encoder's 8x8 forward transform shared by its plain and
// vector variants: the same formulas on a scalar or on a vector of lanes.
#pragma once

#include <cstdint>

namespace movra {

// The rotations multiply by k / 2048 and keep the floor. Each k here is
// reduced with its power of two (1448 / 2048 = 181 / 256, 784 / 2048 =
// 49 / 128, 1108 / 2048 = 277 / 512, 2676 / 2048 = 669 / 512): the same
// fractions give the same floors, with products up to 16 times smaller.
struct Rotation {
  std::int32_t multiplier;
  int shift;
};
inline constexpr Rotation kRotationSqrtHalf = {181, 8};
inline constexpr Rotation kRotationShared = {49, 7};
inline constexpr Rotation kRotationOdd = {277, 9};
inline constexpr Rotation kRotationEven = {669, 9};

// Samples enter the transform multiplied by 256.
inline constexpr int kForwardInputShift = 8;

// Why 32-bit lanes are exact for samples in -256..255, i.e. inputs of at
// most 2^16 in magnitude. Every value of a pass is a linear form of its 64
// inputs, give or take the floors (a few units each); the sum of the
// absolute weights bounds it. In the first pass no value passes 10.1 x 2^16
// and no product 2676 x 2^16. In the second pass no value passes
// 101.1 x 2^16 (under 2^23) and no product 26907 x 2^16 (1.76 x 10^9, the
// 669 rotation of h); the floors add under 2 x 10^4 to that, well short of
// 2^31. The quantiser's outputs wrap at 16 bits, so values outside that
// range are no concern of the transform: callers only pass bytes and byte
// differences.
//
// One 8-point pass over s[0..7] in place, given the arithmetic of the lane
// type: Ops::add, Ops::sub and Ops::rotate(rotation, x), the floor of
// x x multiplier / 2^shift.
template <typename Ops, typename Lane>
void forwardTransformPass(Lane (&s)[8]) {
  const Lane t0 = Ops::add(s[0], s[7]), t7 = Ops::sub(s[0], s[7]);
  const Lane t1 = Ops::add(s[1], s[6]), t6 = Ops::sub(s[1], s[6]);
  const Lane t2 = Ops::add(s[2], s[5]), t5 = Ops::sub(s[2], s[5]);
  const Lane t3 = Ops::add(s[3], s[4]), t4 = Ops::sub(s[3], s[4]);
  const Lane a = Ops::add(t0, t3), b = Ops::add(t1, t2), c = Ops::sub(t0, t3), d = Ops::sub(t1, t2);
  const Lane e = Ops::rotate(kRotationSqrtHalf, Ops::add(c, d));
  const Lane f = Ops::add(t4, t5), g = Ops::add(t5, t6), h = Ops::add(t6, t7);
  const Lane m = Ops::rotate(kRotationShared, Ops::sub(f, h));
  const Lane n = Ops::add(Ops::rotate(kRotationOdd, f), m);
  const Lane p = Ops::add(Ops::rotate(kRotationEven, h), m);
  const Lane r = Ops::rotate(kRotationSqrtHalf, g);
  const Lane t7MinusR = Ops::sub(t7, r), t7PlusR = Ops::add(t7, r);
  s[0] = Ops::add(a, b);
  s[4] = Ops::sub(a, b);
  s[2] = Ops::add(c, e);
  s[6] = Ops::sub(c, e);
  s[5] = Ops::add(t7MinusR, n);
  s[3] = Ops::sub(t7MinusR, n);
  s[1] = Ops::add(t7PlusR, p);
  s[7] = Ops::sub(t7PlusR, p);
}

}  // namespace movra
