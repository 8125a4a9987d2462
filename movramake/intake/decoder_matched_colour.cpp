#include "movramake/intake/decoder_matched_colour.h"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "zetutil/movra/colour/yuv_tables.h"

namespace movra {
namespace {

// Luma weights in 1/1024 (0.299, 0.587, 0.114), summing to exactly 1024 so
// that a grey keeps its level.
constexpr int kRedWeight = 306, kGreenWeight = 601, kBlueWeight = 117;

int weightedLuma(int red, int green, int blue) { return kRedWeight * red + kGreenWeight * green + kBlueWeight * blue; }

// Targets of the luma choice are decoded levels in 1/1024 steps, looked up
// in buckets of 1/16 level: the choice only changes halfway between two
// decoded levels, which always falls on a bucket's edge. Targets lie within
// the chroma's share of the luma (a few levels) beyond 0 .. 255.
constexpr int kBucketShift = 6;
constexpr int kLowestTarget = -16 * 1024;
constexpr int kHighestTarget = 272 * 1024;
constexpr std::size_t kBuckets = ((kHighestTarget - kLowestTarget) >> kBucketShift) + 1;

// Values whose decoded level the tables give; below 16 and above 235 the
// decoder clamps.
constexpr int kLowestLuma = 16, kHighestLuma = 235;

struct MatchTables {
  // What each chroma value adds to the decoded R, G, B (in 1/1024 levels)
  // once the luma values have taken back its share of the decoded luma, and
  // that share.
  std::array<std::array<int, 3>, 256> crChange{};
  std::array<std::array<int, 3>, 256> cbChange{};
  std::array<int, 256> crShare{};
  std::array<int, 256> cbShare{};
  // The luma value whose decoded level (colour movies) or grey level (grey
  // movies) is nearest each bucket of targets; the lower value on a tie.
  std::array<std::uint8_t, kBuckets> lumaFor{};
  std::array<std::uint8_t, kBuckets> greyFor{};
};

// Both tables rise with the value, so the nearest value never moves back as
// the target rises.
template <typename Table>
void fillNearest(const Table& levels, std::array<std::uint8_t, kBuckets>& nearest) {
  const auto distance = [&](int value, int target) {
    return std::abs(1024 * levels[static_cast<std::size_t>(value)] - target);
  };
  int best = kLowestLuma;
  for (std::size_t bucket = 0; bucket < kBuckets; ++bucket) {
    // The bucket's middle decides; no choice changes strictly inside a bucket.
    const int target = kLowestTarget + static_cast<int>(bucket << kBucketShift) + (1 << (kBucketShift - 1));
    while (best < kHighestLuma && distance(best + 1, target) < distance(best, target)) ++best;
    nearest[bucket] = static_cast<std::uint8_t>(best);
  }
}

MatchTables buildMatchTables() {
  const zet::YuvTables& yuv = zet::yuvTables();
  MatchTables tables;
  for (std::size_t v = 0; v < 256; ++v) {
    const int crShare = weightedLuma(yuv.crRed[v], yuv.crGreen[v], 0);
    const int cbShare = weightedLuma(0, yuv.cbGreen[v], yuv.cbBlue[v]);
    tables.crShare[v] = crShare;
    tables.cbShare[v] = cbShare;
    tables.crChange[v] = {1024 * yuv.crRed[v] - crShare, 1024 * yuv.crGreen[v] - crShare, -crShare};
    tables.cbChange[v] = {-cbShare, 1024 * yuv.cbGreen[v] - cbShare, 1024 * yuv.cbBlue[v] - cbShare};
  }
  fillNearest(yuv.luma, tables.lumaFor);
  fillNearest(yuv.grey, tables.greyFor);
  return tables;
}

const MatchTables& matchTables() {
  static const MatchTables tables = buildMatchTables();
  return tables;
}

std::uint8_t nearestIn(const std::array<std::uint8_t, kBuckets>& nearest, int target) {
  return nearest[static_cast<std::size_t>(std::clamp(target, kLowestTarget, kHighestTarget) - kLowestTarget) >>
                 kBucketShift];
}

// A chroma value of the format's formula before rounding lies between
// `floor` and `floor + 1`; the decoder's truncation decides which of the two
// comes back closer.
int chromaFloor(int weighted) { return 128 + (weighted >> 12); }

std::uint8_t chromaValue(int value) { return static_cast<std::uint8_t>(std::clamp(value, 0, 255)); }

// The coded values of a cell in full: for a chroma pair, each pixel's luma
// value and neighbours are tried with every decoded channel clamped to
// 0 .. 255 as the decoder does, by the squared error summed over the
// channels (equal weights: where channels clamp, a weight would let the
// cheap one drift).
struct ClampedChoice {
  std::array<std::uint8_t, 4> luma{};
  std::int64_t error = 0;
};

ClampedChoice clampedChoice(const MatchTables& tables, const CellColours& cell, std::uint8_t cr, std::uint8_t cb) {
  const zet::YuvTables& yuv = zet::yuvTables();
  const std::array<int, 3> terms = {yuv.crRed[cr], yuv.crGreen[cr] + yuv.cbGreen[cb], yuv.cbBlue[cb]};
  const int share = tables.crShare[cr] + tables.cbShare[cb];
  ClampedChoice choice;
  for (unsigned i = 0; i < 4; ++i) {
    const std::array<int, 3> source = {cell.red[i], cell.green[i], cell.blue[i]};
    const int guess = nearestIn(tables.lumaFor, weightedLuma(source[0], source[1], source[2]) - share);
    std::int64_t bestError = INT64_MAX;
    for (int value = std::max(guess - 1, kLowestLuma); value <= std::min(guess + 1, kHighestLuma); ++value) {
      std::int64_t error = 0;
      for (unsigned c = 0; c < 3; ++c) {
        const int difference = std::clamp(yuv.luma[static_cast<std::size_t>(value)] + terms[c], 0, 255) - source[c];
        error += difference * difference;
      }
      if (error < bestError) choice.luma[i] = static_cast<std::uint8_t>(value), bestError = error;
    }
    choice.error += bestError;
  }
  return choice;
}

// A cell whose colour the quick choice misses by more than a step: the
// chroma pair and its neighbours are tried in full, clamps and all.
void matchClampedCell(const MatchTables& tables, const CellColours& cell, CellValues& values) {
  const int crCentre = values.cr, cbCentre = values.cb;
  std::int64_t bestError = INT64_MAX;
  for (int cr = std::max(crCentre - 1, 0); cr <= std::min(crCentre + 1, 255); ++cr) {
    for (int cb = std::max(cbCentre - 1, 0); cb <= std::min(cbCentre + 1, 255); ++cb) {
      const ClampedChoice choice =
          clampedChoice(tables, cell, static_cast<std::uint8_t>(cr), static_cast<std::uint8_t>(cb));
      if (choice.error < bestError) {
        values = {choice.luma, static_cast<std::uint8_t>(cr), static_cast<std::uint8_t>(cb)};
        bestError = choice.error;
      }
    }
  }
}

}  // namespace

CellValues matchCell(const CellColours& cell) {
  const MatchTables& tables = matchTables();
  const int reds = cell.red[0] + cell.red[1] + cell.red[2] + cell.red[3];
  const int greens = cell.green[0] + cell.green[1] + cell.green[2] + cell.green[3];
  const int blues = cell.blue[0] + cell.blue[1] + cell.blue[2] + cell.blue[3];
  // Each channel's difference from the cell's luma in 1/1024 levels: what
  // the chroma should add to the pixels' decoded levels (the sums hold four
  // pixels: 1024 x sum / 4).
  const int cellLuma = weightedLuma(reds, greens, blues);
  const std::array<int, 3> wanted = {(1024 * reds - cellLuma) / 4, (1024 * greens - cellLuma) / 4,
                                     (1024 * blues - cellLuma) / 4};
  const int crFloor = chromaFloor(450 * reds - 377 * greens - 73 * blues);
  const int cbFloor = chromaFloor(450 * blues - 298 * greens - 152 * reds);

  const std::uint8_t crLow = chromaValue(crFloor), crHigh = chromaValue(crFloor + 1);
  const std::uint8_t cbLow = chromaValue(cbFloor), cbHigh = chromaValue(cbFloor + 1);
  // What is left of the wanted change after each Cr candidate; each Cb
  // candidate is then measured against that.
  const std::array<int, 3>& crLowChange = tables.crChange[crLow];
  const std::array<int, 3>& crHighChange = tables.crChange[crHigh];
  const std::array<int, 3> afterLow = {wanted[0] - crLowChange[0], wanted[1] - crLowChange[1],
                                       wanted[2] - crLowChange[2]};
  const std::array<int, 3> afterHigh = {wanted[0] - crHighChange[0], wanted[1] - crHighChange[1],
                                        wanted[2] - crHighChange[2]};
  const auto error = [](const std::array<int, 3>& left, const std::array<int, 3>& cbChange) {
    const std::int64_t red = left[0] - cbChange[0], green = left[1] - cbChange[1], blue = left[2] - cbChange[2];
    return red * red + green * green + blue * blue;
  };
  const std::array<int, 3>& cbLowChange = tables.cbChange[cbLow];
  const std::array<int, 3>& cbHighChange = tables.cbChange[cbHigh];
  const std::int64_t errors[4] = {error(afterLow, cbLowChange), error(afterLow, cbHighChange),
                                  error(afterHigh, cbLowChange), error(afterHigh, cbHighChange)};
  unsigned best = 0;
  for (unsigned i = 1; i < 4; ++i) best = errors[i] < errors[best] ? i : best;
  CellValues values{{}, best < 2 ? crLow : crHigh, best % 2 == 0 ? cbLow : cbHigh};
  const int share = tables.crShare[values.cr] + tables.cbShare[values.cb];
  const zet::YuvTables& yuv = zet::yuvTables();
  const std::array<int, 3> terms = {yuv.crRed[values.cr], yuv.crGreen[values.cr] + yuv.cbGreen[values.cb],
                                    yuv.cbBlue[values.cb]};
  for (unsigned i = 0; i < 4; ++i) {
    values.luma[i] = nearestIn(tables.lumaFor, weightedLuma(cell.red[i], cell.green[i], cell.blue[i]) - share);
  }
  // The cell's mean colour coded the same way tells whether the luma gaps,
  // the chroma's truncation and the decoder's clamp add up to more than a
  // step and a half in some channel (saturated colours, mostly); texture
  // within the cell does not count, as no chroma pair could follow it.
  const int level = yuv.luma[nearestIn(tables.lumaFor, cellLuma / 4 - share)];
  const bool missed = std::abs(4 * std::clamp(level + terms[0], 0, 255) - reds) > 6 ||
                      std::abs(4 * std::clamp(level + terms[1], 0, 255) - greens) > 6 ||
                      std::abs(4 * std::clamp(level + terms[2], 0, 255) - blues) > 6;
  if (missed) matchClampedCell(tables, cell, values);
  return values;
}

std::uint8_t matchedGrey(int red, int green, int blue) {
  return nearestIn(matchTables().greyFor, weightedLuma(red, green, blue));
}

}  // namespace movra
