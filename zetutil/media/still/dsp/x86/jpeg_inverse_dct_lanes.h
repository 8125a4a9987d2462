// The JPEG decoder's 8-point inverse DCT written once for vectors of 32-bit
// lanes, for the SSE2 and AVX2 variants: the plain routine's products,
// sums and order, so that lanes which wrap at 32 bits as its arithmetic
// does give its very results. `Lanes` supplies add, subtract, a shift
// left by 13 and `times<k>`, the low 32 bits of a product with a constant
// below 2^16, for vectors of type `Vector`.
#pragma once

#include <cstdint>

namespace zet::still::jpeg_idct {

inline constexpr int kConstantBits = 13;
inline constexpr int kPass1Bits = 2;  // extra precision kept between the passes
inline constexpr std::uint32_t kFix0298631336 = 2446;
inline constexpr std::uint32_t kFix0390180644 = 3196;
inline constexpr std::uint32_t kFix0541196100 = 4433;
inline constexpr std::uint32_t kFix0765366865 = 6270;
inline constexpr std::uint32_t kFix0899976223 = 7373;
inline constexpr std::uint32_t kFix1175875602 = 9633;
inline constexpr std::uint32_t kFix1501321110 = 12299;
inline constexpr std::uint32_t kFix1847759065 = 15137;
inline constexpr std::uint32_t kFix1961570560 = 16069;
inline constexpr std::uint32_t kFix2053119869 = 16819;
inline constexpr std::uint32_t kFix2562915447 = 20995;
inline constexpr std::uint32_t kFix3072711026 = 25172;

// Outputs scaled by 2^13 · sqrt(8). Negated products are subtracted
// instead, which wraps to the same bits.
template <typename Lanes, typename Vector>
void inverseDct8(const Vector (&x)[8], Vector (&y)[8]) {
  // Even part: the rotation of inputs 2 and 6, then the butterflies with 0 and 4.
  const Vector rotation = Lanes::template times<kFix0541196100>(Lanes::add(x[2], x[6]));
  const Vector even2 = Lanes::sub(rotation, Lanes::template times<kFix1847759065>(x[6]));
  const Vector even3 = Lanes::add(rotation, Lanes::template times<kFix0765366865>(x[2]));
  const Vector even0 = Lanes::shiftLeft13(Lanes::add(x[0], x[4]));
  const Vector even1 = Lanes::shiftLeft13(Lanes::sub(x[0], x[4]));
  const Vector sum10 = Lanes::add(even0, even3);
  const Vector sum13 = Lanes::sub(even0, even3);
  const Vector sum11 = Lanes::add(even1, even2);
  const Vector sum12 = Lanes::sub(even1, even2);

  // Odd part: inputs 7, 5, 3, 1.
  const Vector z3 = Lanes::add(x[7], x[3]);
  const Vector z4 = Lanes::add(x[5], x[1]);
  const Vector z5 = Lanes::template times<kFix1175875602>(Lanes::add(z3, z4));
  const Vector z1 = Lanes::template times<kFix0899976223>(Lanes::add(x[7], x[1]));   // negated
  const Vector z2 = Lanes::template times<kFix2562915447>(Lanes::add(x[5], x[3]));   // negated
  const Vector z3s = Lanes::sub(z5, Lanes::template times<kFix1961570560>(z3));
  const Vector z4s = Lanes::sub(z5, Lanes::template times<kFix0390180644>(z4));
  const Vector odd0 = Lanes::sub(Lanes::add(Lanes::template times<kFix0298631336>(x[7]), z3s), z1);
  const Vector odd1 = Lanes::sub(Lanes::add(Lanes::template times<kFix2053119869>(x[5]), z4s), z2);
  const Vector odd2 = Lanes::sub(Lanes::add(Lanes::template times<kFix3072711026>(x[3]), z3s), z2);
  const Vector odd3 = Lanes::sub(Lanes::add(Lanes::template times<kFix1501321110>(x[1]), z4s), z1);

  y[0] = Lanes::add(sum10, odd3);
  y[7] = Lanes::sub(sum10, odd3);
  y[1] = Lanes::add(sum11, odd2);
  y[6] = Lanes::sub(sum11, odd2);
  y[2] = Lanes::add(sum12, odd1);
  y[5] = Lanes::sub(sum12, odd1);
  y[3] = Lanes::add(sum13, odd0);
  y[4] = Lanes::sub(sum13, odd0);
}

}  // namespace zet::still::jpeg_idct
