#include <immintrin.h>

#include <array>

#include "movramake/dsp/x86/forward_transform.h"
#include "zetutil/movra/dsp/x86/inverse_transform.h"
#include "zetutil/movra/dsp/x86/matrix_avx2.h"
#include "movramake/dsp/transform_kernels.h"

namespace movra {
namespace {

using zet::avx2::transpose;

struct Avx2Ops {
  static __m256i add(__m256i a, __m256i b) { return _mm256_add_epi32(a, b); }
  static __m256i sub(__m256i a, __m256i b) { return _mm256_sub_epi32(a, b); }
  static __m256i rotate(Rotation rotation, __m256i x) {
    return _mm256_srai_epi32(_mm256_mullo_epi32(x, _mm256_set1_epi32(rotation.multiplier)), rotation.shift);
  }
};

// Flattened, as the trial below, so that the block stays in registers.
[[gnu::flatten]] void forwardTransformAvx2(const std::int32_t* samples, std::int32_t* coefficients) {
  __m256i rows[8];
  #pragma GCC unroll 8
  for (unsigned row = 0; row < 8; ++row) {
    rows[row] = _mm256_slli_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(samples + row * 8)),
                                  kForwardInputShift);
  }
  // The pass works across registers, so the rows are transformed as
  // columns of the transposed matrix; transposing back puts the columns in
  // the registers' place for the second pass.
  transpose(rows);
  forwardTransformPass<Avx2Ops>(rows);
  transpose(rows);
  forwardTransformPass<Avx2Ops>(rows);
  #pragma GCC unroll 8
  for (unsigned row = 0; row < 8; ++row) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(coefficients + row * 8), rows[row]);
  }
}

// Eight quantised coefficients. Multipliers below 2^31 are signed numbers
// too, so signed 32x32->64 products serve; only bits 30-45 of the rounded
// product are kept, brought to the bottom of each 32-bit lane.
__m256i quantiseEight(__m256i coefficients, __m256i quantiser) {
  const __m256i rounding = _mm256_set1_epi64x(0x1FFFFFFF);
  const __m256i even = _mm256_mul_epi32(coefficients, quantiser);
  const __m256i odd = _mm256_mul_epi32(_mm256_srli_epi64(coefficients, 32), _mm256_srli_epi64(quantiser, 32));
  const __m256i kept = _mm256_blend_epi32(_mm256_srli_epi64(_mm256_add_epi64(even, rounding), 30),
                                          _mm256_slli_epi64(_mm256_add_epi64(odd, rounding), 2), 0xAA);
  return _mm256_srai_epi32(_mm256_slli_epi32(kept, 16), 16);
}

AcTerms quantiseAvx2(const std::int32_t* coefficients, const std::uint32_t* quantiser, std::int32_t* quantised) {
  // A 16-bit value reaches 2^15 in magnitude only at -2^15.
  const __m256i uncodable = _mm256_set1_epi32(-32768);
  __m256i nonZero = _mm256_setzero_si256();
  __m256i tooLarge = _mm256_setzero_si256();
  for (unsigned p = 0; p < 64; p += 8) {
    __m256i values = quantiseEight(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(coefficients + p)),
                                   _mm256_loadu_si256(reinterpret_cast<const __m256i*>(quantiser + p)));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(quantised + p), values);
    if (p == 0) values = _mm256_blend_epi32(values, _mm256_setzero_si256(), 0x01);
    nonZero = _mm256_or_si256(nonZero, values);
    tooLarge = _mm256_or_si256(tooLarge, _mm256_cmpeq_epi32(values, uncodable));
  }
  return {_mm256_testz_si256(nonZero, nonZero) != 0, _mm256_testz_si256(tooLarge, tooLarge) != 0};
}

// The decoder's arithmetic of its inverse transform.
struct InverseOps {
  static __m256i add(__m256i a, __m256i b) { return _mm256_add_epi32(a, b); }
  static __m256i sub(__m256i a, __m256i b) { return _mm256_sub_epi32(a, b); }
  static __m256i scale(std::int32_t constant, __m256i x) {
    return _mm256_srai_epi32(_mm256_mullo_epi32(_mm256_set1_epi32(constant), x), zet::kTransformProductShift);
  }
};

// Bit widths of eight values below 2^24, read off their exponents as floats
// (126 + width, or 0 for zero).
__m256i bitWidths(__m256i values) {
  const __m256i exponents = _mm256_srli_epi32(_mm256_castps_si256(_mm256_cvtepi32_ps(values)), 23);
  return _mm256_max_epi32(_mm256_sub_epi32(exponents, _mm256_set1_epi32(126)), _mm256_setzero_si256());
}

// 3 w + 1 for widths w above zero, 0 for zero.
__m256i widthTerms(__m256i widths) {
  return _mm256_add_epi32(_mm256_add_epi32(widths, _mm256_add_epi32(widths, widths)),
                          _mm256_min_epi32(widths, _mm256_set1_epi32(1)));
}

// The sum of the eight lanes, in the low lane.
__m128i laneSum(__m256i lanes) {
  __m128i sum = _mm_add_epi32(_mm256_castsi256_si128(lanes), _mm256_extracti128_si256(lanes, 1));
  sum = _mm_add_epi32(sum, _mm_shuffle_epi32(sum, 0x4E));
  return _mm_add_epi32(sum, _mm_shuffle_epi32(sum, 0xB1));
}

// The AC terms and the coefficient code's bits of quantised rows. The bits
// follow transformCoefficientBits' closed form, rearranged so that no term
// depends on a test (W20 and W16 are an area's widths, w and z a group's): a group of width w and z zeros there takes
// 4 + 3 w - z + [w > 0] bits when it is one of the four of an area's split
// (4 - 4 + 0 when it is empty), and an area with W20 and W16 takes
// 4 W20 + [W20 > 0] + 3 W16 + [W16 > 0] + 4 - z for its first group. So the
// whole code takes 4 bits for the plane count, one per non-zero AC
// coefficient, 6 per plane, 3 w + [w > 0] for each split group and
// 4 W20 + [W20 > 0] + 3 W16 + [W16 > 0] for each area. The groups are the
// block's 2x2 squares: group 0 the DC's; the areas' first groups squares
// 1, 4 and 5 of the upper left quarter, their splits the squares of the
// upper right, lower left and lower right quarters.
struct CodeMeasure {
  AcTerms ac;
  std::uint32_t bits;
};

CodeMeasure measureCode(const __m256i (&values)[8]) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i one = _mm256_set1_epi32(1);
  // A row pair at a time, so that the magnitudes die young: each pair's
  // square ORs in its even lanes, and its magnitudes packed to words.
  __m256i pairs[4];
  __m256i words[4];
  #pragma GCC unroll 8
  for (unsigned pair = 0; pair < 4; ++pair) {
    __m256i upper = _mm256_abs_epi32(values[2 * pair]);
    if (pair == 0) upper = _mm256_blend_epi32(upper, zero, 0x01);  // the DC is coded apart
    const __m256i lower = _mm256_abs_epi32(values[2 * pair + 1]);
    const __m256i columns = _mm256_or_si256(upper, lower);
    pairs[pair] = _mm256_or_si256(columns, _mm256_srli_epi64(columns, 32));
    words[pair] = _mm256_packs_epi32(upper, lower);
  }
  // The non-zero AC coefficients, one byte each after saturating packs.
  const __m256i oneByte = _mm256_set1_epi8(1);
  const __m256i nonZero = _mm256_add_epi8(_mm256_min_epu8(_mm256_packs_epi16(words[0], words[1]), oneByte),
                                          _mm256_min_epu8(_mm256_packs_epi16(words[2], words[3]), oneByte));

  // The two halves of the block merged: squares 0 4 1 5 2 6 3 7 and
  // 8 12 9 13 10 14 11 15.
  const __m256i upperSquares = _mm256_blend_epi32(pairs[0], _mm256_slli_epi64(pairs[1], 32), 0xAA);
  const __m256i lowerSquares = _mm256_blend_epi32(pairs[2], _mm256_slli_epi64(pairs[3], 32), 0xAA);
  const __m256i any = _mm256_or_si256(upperSquares, lowerSquares);
  const AcTerms ac{_mm256_testz_si256(any, any) != 0, _mm256_testz_si256(any, _mm256_set1_epi32(~0x7FFF)) != 0};

  const __m256i upperWidths = bitWidths(upperSquares);
  const __m256i lowerWidths = bitWidths(lowerSquares);
  // The upper left quarter holds no split group.
  __m256i terms = _mm256_add_epi32(_mm256_blend_epi32(widthTerms(upperWidths), zero, 0x0F), widthTerms(lowerWidths));

  // Each quarter's widest square (W16) in every lane of its half, the first
  // groups' widths beside them, and so W20: the second and third areas in
  // the lower halves, the first area in the upper right.
  const auto widestOfHalf = [](__m256i widths) {
    widths = _mm256_max_epi32(widths, _mm256_shuffle_epi32(widths, 0x4E));
    return _mm256_max_epi32(widths, _mm256_shuffle_epi32(widths, 0xB1));
  };
  const __m256i upper16 = widestOfHalf(upperWidths);
  const __m256i lower16 = widestOfHalf(lowerWidths);
  const __m256i upper20 =
      _mm256_max_epi32(upper16, _mm256_permutevar8x32_epi32(upperWidths, _mm256_setr_epi32(0, 0, 0, 0, 2, 2, 2, 2)));
  const __m256i lower20 =
      _mm256_max_epi32(lower16, _mm256_permutevar8x32_epi32(upperWidths, _mm256_setr_epi32(1, 1, 1, 1, 3, 3, 3, 3)));
  const auto areaTerms = [&](__m256i width16, __m256i width20) {
    const __m256i firstTerms = _mm256_add_epi32(_mm256_slli_epi32(width20, 2), _mm256_min_epi32(width20, one));
    const __m256i splitTerms =
        _mm256_add_epi32(_mm256_add_epi32(width16, _mm256_add_epi32(width16, width16)), _mm256_min_epi32(width16, one));
    return _mm256_add_epi32(firstTerms, splitTerms);
  };
  const __m256i areas = _mm256_blend_epi32(_mm256_blend_epi32(zero, areaTerms(lower16, lower20), 0x11),
                                           areaTerms(upper16, upper20), 0x20);
  terms = _mm256_add_epi32(terms, areas);

  terms = _mm256_add_epi32(terms, _mm256_sad_epu8(nonZero, zero));

  const __m256i planes = _mm256_max_epi32(upper20, lower20);
  const __m128i widest = _mm_max_epi32(_mm256_castsi256_si128(planes), _mm256_extracti128_si256(planes, 1));
  const auto bits = static_cast<std::uint32_t>(4 + 6 * _mm_cvtsi128_si32(widest) + _mm_cvtsi128_si32(laneSum(terms)));
  return {ac, bits};
}

// The masks that take byte 1 of each 32-bit lane of a column into bytes
// 4 c .. 4 c + 3 of each half, c = column % 4.
struct ColumnPicks {
  alignas(32) std::array<std::array<std::int8_t, 32>, 4> bytes;
};
constexpr ColumnPicks kColumnPicks = [] {
  ColumnPicks picks{};
  for (unsigned column = 0; column < 4; ++column) {
    for (unsigned k = 0; k < 32; ++k) {
      const unsigned place = k % 16;
      picks.bytes[column][k] =
          static_cast<std::int8_t>(place / 4 == column ? 4 * (place % 4) + 1 : 128);
    }
  }
  return picks;
}();

// The trial's sample order: the block's quarters upper left, lower left,
// upper right, lower right, each column by column. The masks take a half's
// (columns 0-3 or 4-7) rows 0 1 | 4 5 and rows 2 3 | 6 7 into that order.
struct QuarterPicks {
  alignas(32) std::array<std::array<std::int8_t, 32>, 2> fromEvenPairs;
  alignas(32) std::array<std::array<std::int8_t, 32>, 2> fromOddPairs;
};
constexpr QuarterPicks kQuarterPicks = [] {
  QuarterPicks picks{};
  for (unsigned half = 0; half < 2; ++half) {
    for (unsigned k = 0; k < 32; ++k) {
      const unsigned column = 4 * half + (k % 16) / 4;
      const unsigned row = k % 4;  // of the pair of pairs
      picks.fromEvenPairs[half][k] = static_cast<std::int8_t>(row < 2 ? column + 8 * row : 128);
      picks.fromOddPairs[half][k] = static_cast<std::int8_t>(row >= 2 ? column + 8 * (row - 2) : 128);
    }
  }
  return picks;
}();

void arrangeSamplesAvx2(const std::uint8_t* samples, std::uint8_t* arranged) {
  const __m256i upperRows = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(samples));
  const __m256i lowerRows = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(samples + 32));
  const __m256i evenPairs = _mm256_permute2x128_si256(upperRows, lowerRows, 0x20);  // rows 0 1 | 4 5
  const __m256i oddPairs = _mm256_permute2x128_si256(upperRows, lowerRows, 0x31);   // rows 2 3 | 6 7
  #pragma GCC unroll 8
  for (unsigned half = 0; half < 2; ++half) {
    const auto* fromEven = reinterpret_cast<const __m256i*>(kQuarterPicks.fromEvenPairs[half].data());
    const auto* fromOdd = reinterpret_cast<const __m256i*>(kQuarterPicks.fromOddPairs[half].data());
    const __m256i quarters = _mm256_or_si256(_mm256_shuffle_epi8(evenPairs, _mm256_load_si256(fromEven)),
                                             _mm256_shuffle_epi8(oddPairs, _mm256_load_si256(fromOdd)));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(arranged + 32 * half), quarters);
  }
}

// The masks that take the arranged quarters of one side of the block (left
// or right, the same quarter in both halves of a register) back to rows
// 0 1 | 2 3 of the block's upper or lower half.
struct RowPicks {
  alignas(32) std::array<std::array<std::int8_t, 32>, 2> side;
};
constexpr RowPicks kRowPicks = [] {
  RowPicks picks{};
  for (unsigned side = 0; side < 2; ++side) {
    for (unsigned k = 0; k < 32; ++k) {
      const unsigned row = 2 * (k / 16) + (k % 16) / 8;  // of the quarter
      const unsigned column = k % 8;
      picks.side[side][k] = static_cast<std::int8_t>(column / 4 == side ? 4 * (column % 4) + row : 128);
    }
  }
  return picks;
}();

// Rows 0..3 (kQuarter 0x00) or 4..7 (0x11) of the block from its arranged
// left and right sides.
template <int kQuarter>
__m256i restoredRows(__m256i left, __m256i right) {
  const __m256i leftPick = _mm256_load_si256(reinterpret_cast<const __m256i*>(kRowPicks.side[0].data()));
  const __m256i rightPick = _mm256_load_si256(reinterpret_cast<const __m256i*>(kRowPicks.side[1].data()));
  return _mm256_or_si256(_mm256_shuffle_epi8(_mm256_permute2x128_si256(left, left, kQuarter), leftPick),
                         _mm256_shuffle_epi8(_mm256_permute2x128_si256(right, right, kQuarter), rightPick));
}

void restoreSamplesAvx2(const std::uint8_t* arranged, std::uint8_t* samples) {
  const __m256i left = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(arranged));
  const __m256i right = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(arranged + 32));
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(samples), restoredRows<0x00>(left, right));
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(samples + 32), restoredRows<0x11>(left, right));
}

// The sum of the four 64-bit sums of SAD instructions.
std::uint32_t sadTotal(__m256i sums) {
  const __m128i total = _mm_add_epi64(_mm256_castsi256_si128(sums), _mm256_extracti128_si256(sums, 1));
  return static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_add_epi64(total, _mm_unpackhi_epi64(total, total))));
}

// The decoder's dequantisation and inverse transform, its last transpose
// left out: register c holds column c, whose bytes go to the arranged order
// of the prediction and target.
std::uint32_t rebuild(const __m256i (&values)[8], const std::int32_t* dequantiser, const TrialBlock& block,
                      std::uint8_t* rebuilt) {
  __m256i columns[8];
  #pragma GCC unroll 8
  for (unsigned row = 0; row < 8; ++row) {
    const __m256i q = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dequantiser + row * 8));
    columns[row] = _mm256_srai_epi32(_mm256_mullo_epi32(values[row], q), zet::kTransformProductShift);
  }
  zet::inverseTransformPass<InverseOps>(columns);
  transpose(columns);
  // The second pass's input 0 reaches every output once, through a plain
  // sum or difference, so the decoder's rounding of the outputs can be added
  // there alone. Byte 1 of a rounded output is then the low byte the
  // decoder keeps.
  columns[0] = _mm256_add_epi32(columns[0], _mm256_set1_epi32(zet::kTransformRounding));
  zet::inverseTransformPass<InverseOps>(columns);
  __m256i sums = _mm256_setzero_si256();
  #pragma GCC unroll 8
  for (unsigned half = 0; half < 2; ++half) {
    __m256i bytes = _mm256_setzero_si256();
    #pragma GCC unroll 8
    for (unsigned c = 0; c < 4; ++c) {
      const __m256i pick = _mm256_load_si256(reinterpret_cast<const __m256i*>(kColumnPicks.bytes[c].data()));
      bytes = _mm256_or_si256(bytes, _mm256_shuffle_epi8(columns[4 * half + c], pick));
    }
    const auto* prediction = reinterpret_cast<const __m256i*>(block.prediction.data() + 32 * half);
    const auto* target = reinterpret_cast<const __m256i*>(block.target.data() + 32 * half);
    const __m256i samples = _mm256_add_epi8(bytes, _mm256_load_si256(prediction));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(rebuilt + 32 * half), samples);
    sums = _mm256_add_epi64(sums, _mm256_sad_epu8(samples, _mm256_load_si256(target)));
  }
  return sadTotal(sums);
}

// A DC alone passes through both passes of the inverse transform unchanged
// (every other input is zero, and the rotations of zero are zero), so the
// decoder rebuilds the same byte everywhere.
std::uint32_t rebuildFlat(std::int32_t dc, std::int32_t dequantiser, const TrialBlock& block, std::uint8_t* rebuilt) {
  const std::uint32_t product = static_cast<std::uint32_t>(dc) * static_cast<std::uint32_t>(dequantiser);
  const std::int32_t value = static_cast<std::int32_t>(product) >> zet::kTransformProductShift;
  const std::uint32_t rounded = static_cast<std::uint32_t>(value) + zet::kTransformRounding;
  const auto flat = static_cast<char>(static_cast<std::int32_t>(rounded) >> zet::kTransformOutputShift);
  __m256i sums = _mm256_setzero_si256();
  #pragma GCC unroll 8
  for (unsigned half = 0; half < 2; ++half) {
    const auto* prediction = reinterpret_cast<const __m256i*>(block.prediction.data() + 32 * half);
    const auto* target = reinterpret_cast<const __m256i*>(block.target.data() + 32 * half);
    const __m256i samples = _mm256_add_epi8(_mm256_set1_epi8(flat), _mm256_load_si256(prediction));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(rebuilt + 32 * half), samples);
    sums = _mm256_add_epi64(sums, _mm256_sad_epu8(samples, _mm256_load_si256(target)));
  }
  return sadTotal(sums);
}

// Flattened so that the transform passes and the loops keep the block in
// registers (at -O2 neither the passes nor the loops would be).
[[gnu::flatten]] QuantiserTrial trialAvx2(const TrialBlock& block, const std::uint32_t* quantiser,
                                          const std::int32_t* dequantiser, std::uint8_t* rebuilt) {
  __m256i values[8];
  #pragma GCC unroll 8
  for (unsigned row = 0; row < 8; ++row) {
    values[row] =
        quantiseEight(_mm256_load_si256(reinterpret_cast<const __m256i*>(block.coefficients.data() + row * 8)),
                      _mm256_loadu_si256(reinterpret_cast<const __m256i*>(quantiser + row * 8)));
  }
  const CodeMeasure code = measureCode(values);
  const std::int32_t dc = _mm_cvtsi128_si32(_mm256_castsi256_si128(values[0]));
  if (code.ac.allZero) return {code.ac, dc, code.bits, rebuildFlat(dc, dequantiser[0], block, rebuilt)};
  return {code.ac, dc, code.bits, rebuild(values, dequantiser, block, rebuilt)};
}

constexpr TransformKernels kAvx2 = {forwardTransformAvx2, quantiseAvx2, arrangeSamplesAvx2, restoreSamplesAvx2,
                                    trialAvx2};

}  // namespace

const TransformKernels& avx2TransformKernels() { return kAvx2; }

}  // namespace movra
