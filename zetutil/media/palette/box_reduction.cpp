#include "zetutil/media/palette/box_reduction.h"

#include <algorithm>
#include <cstdio>
#include <limits>

namespace zet {
namespace {

// Channel weights of the squared error (red, green, blue).
constexpr std::int64_t kWeights[3] = {30, 58, 12};
// The channel subsets a split may cut along (bit 0 red, 1 green, 2 blue),
// in the order they are tried: {r,g,b}, {g,b}, {r,b}, {b}, {r,g}, {g}, {r}.
constexpr unsigned kSubsets[7] = {7, 6, 5, 4, 3, 2, 1};

struct Colour {
  std::uint8_t channel[3];  // 6-bit red, green, blue
  std::uint64_t count;
};

std::uint8_t expand6(std::uint32_t value) { return static_cast<std::uint8_t>((value << 2) | (value >> 4)); }

// Sums over a set of colours, enough for its colour and error.
struct PartSums {
  std::uint64_t count = 0;      // pixels
  std::int64_t sum[3] = {};     // of count x channel
  std::int64_t squares[3] = {}; // of count x channel^2
  std::uint32_t distinct = 0;

  void add(const Colour& colour) {
    count += colour.count;
    for (int c = 0; c < 3; ++c) {
      const std::int64_t value = colour.channel[c];
      sum[c] += static_cast<std::int64_t>(colour.count) * value;
      squares[c] += static_cast<std::int64_t>(colour.count) * value * value;
    }
    ++distinct;
  }
  PartSums minus(const PartSums& other) const {
    PartSums rest = *this;
    rest.count -= other.count;
    for (int c = 0; c < 3; ++c) {
      rest.sum[c] -= other.sum[c];
      rest.squares[c] -= other.squares[c];
    }
    rest.distinct -= other.distinct;
    return rest;
  }
};

// A part's colour in 8 bits and its error: sum of count x (30 dr^2 + 58 dg^2
// + 12 db^2), d the part's colour >> 2 minus the colour's 6-bit value,
// computed from the sums (identical to summing over the colours).
struct PartColour {
  Rgb colour{};
  std::uint64_t error = 0;
};

// `few` holds the part's colours when it has one or two: such a part takes
// the colour of its larger count (the earlier one in the list on a tie)
// exactly, so a colour that stands alone keeps its 8-bit value.
PartColour colourOfPart(const PartSums& part, const Colour* const* few) {
  PartColour result;
  std::int64_t mean[3];
  if (part.distinct <= 2) {
    const Colour* chosen = few[0];
    if (part.distinct == 2 && (few[1]->count > chosen->count || (few[1]->count == chosen->count && few[1] < chosen))) {
      chosen = few[1];
    }
    for (int c = 0; c < 3; ++c) mean[c] = chosen->channel[c];
    for (int c = 0; c < 3; ++c) result.colour[c] = expand6(chosen->channel[c]);
  } else {
    for (int c = 0; c < 3; ++c) {
      mean[c] = part.sum[c] / static_cast<std::int64_t>(part.count);
      result.colour[c] = static_cast<std::uint8_t>(4 * mean[c]);
    }
  }
  for (int c = 0; c < 3; ++c) {
    const std::int64_t squared =
        mean[c] * mean[c] * static_cast<std::int64_t>(part.count) - 2 * mean[c] * part.sum[c] + part.squares[c];
    result.error += static_cast<std::uint64_t>(kWeights[c] * squared);
  }
  return result;
}

struct Split {
  unsigned subset = 0;   // 0: the box of one or two colours splits into them
  std::uint32_t threshold = 0;
  PartColour a, b;
};

struct Box {
  std::uint32_t begin = 0, end = 0;  // its colours in the shared list
  PartColour own;
  Split split;
  bool splittable = false;

  std::int64_t gain() const {
    if (!splittable) return 0;
    return static_cast<std::int64_t>(own.error) - static_cast<std::int64_t>(split.a.error + split.b.error);
  }
};

std::uint32_t keyOf(const Colour& colour, unsigned subset) {
  std::uint32_t key = 0;
  for (int c = 0; c < 3; ++c) {
    if (subset & (1u << c)) key = std::max<std::uint32_t>(key, colour.channel[c]);
  }
  return key;
}

class BoxSplitter {
 public:
  explicit BoxSplitter(std::vector<Colour> colours) : colours_(std::move(colours)) {}

  std::vector<Colour>& colours() { return colours_; }

  PartColour colourOfRange(std::uint32_t begin, std::uint32_t end) const {
    PartSums sums;
    const Colour* few[2] = {};
    for (std::uint32_t i = begin; i < end; ++i) {
      if (sums.distinct < 2) few[sums.distinct] = &colours_[i];
      sums.add(colours_[i]);
    }
    return colourOfPart(sums, few);
  }

  // The box's best split: for boxes of three or more colours the candidate
  // of least total error, the first one found among equals.
  void findSplit(Box& box) {
    const std::uint32_t n = box.end - box.begin;
    box.splittable = n > 0;
    if (n == 0) return;
    Split& split = box.split;
    if (n <= 2) {
      split.subset = 0;
      split.a = colourOfRange(box.begin, box.begin + 1);
      split.b = n == 2 ? colourOfRange(box.begin + 1, box.end) : split.a;
      return;
    }
    std::uint64_t bestError = std::numeric_limits<std::uint64_t>::max();
    box.splittable = false;
    for (const unsigned subset : kSubsets) {
      PartSums bucket[64];
      // The first two colours of each bucket in list order, and the last two.
      const Colour* firstTwo[64][2] = {};
      const Colour* lastTwo[64][2] = {};
      PartSums total;
      for (std::uint32_t i = box.begin; i < box.end; ++i) {
        const Colour& colour = colours_[i];
        const std::uint32_t key = keyOf(colour, subset);
        PartSums& sums = bucket[key];
        if (sums.distinct < 2) firstTwo[key][sums.distinct] = &colour;
        lastTwo[key][0] = lastTwo[key][1];
        lastTwo[key][1] = &colour;
        sums.add(colour);
        total.add(colour);
      }
      // The colours of B (keys above t) when it holds at most two: the last
      // ones of the buckets above, gathered from the top.
      const Colour* upper[64][2] = {};
      std::uint32_t upperDistinct = 0;
      const Colour* gathered[2] = {};
      for (int t = 63; t >= 0; --t) {
        upper[t][0] = gathered[0];
        upper[t][1] = gathered[1];
        const std::uint32_t have = bucket[t].distinct;
        if (have == 0) continue;
        if (upperDistinct + have <= 2) {
          // Prepend this bucket's colours to those above.
          const Colour* merged[2] = {};
          std::uint32_t m = 0;
          for (std::uint32_t j = 0; j < have; ++j) merged[m++] = have == 1 ? lastTwo[t][1] : lastTwo[t][j];
          for (std::uint32_t j = 0; j < upperDistinct; ++j) merged[m++] = gathered[j];
          gathered[0] = merged[0];
          gathered[1] = merged[1];
        }
        upperDistinct += have;
      }
      PartSums below;
      const Colour* lower[2] = {};
      for (std::uint32_t t = 0; t < 64; ++t) {
        const PartSums& sums = bucket[t];
        for (std::uint32_t j = 0; j < sums.distinct && below.distinct + j < 2; ++j) lower[below.distinct + j] = firstTwo[t][j];
        if (sums.distinct > 0) {
          below.count += sums.count;
          for (int c = 0; c < 3; ++c) {
            below.sum[c] += sums.sum[c];
            below.squares[c] += sums.squares[c];
          }
          below.distinct += sums.distinct;
        }
        if (below.distinct == 0 || below.distinct == total.distinct) continue;
        const PartSums above = total.minus(below);
        const PartColour a = colourOfPart(below, lower);
        const PartColour b = colourOfPart(above, upper[t]);
        if (a.error + b.error < bestError) {
          bestError = a.error + b.error;
          split = Split{subset, t, a, b};
          box.splittable = true;
        }
      }
    }
  }

  // Makes `box` its part A and returns part B as a new box.
  Box divide(Box& box) {
    const Split split = box.split;
    std::uint32_t middle = box.begin + 1;
    if (split.subset != 0) {
      const auto first = colours_.begin() + box.begin;
      const auto cut = std::stable_partition(first, colours_.begin() + box.end, [&](const Colour& colour) {
        return keyOf(colour, split.subset) <= split.threshold;
      });
      middle = static_cast<std::uint32_t>(cut - colours_.begin());
    } else if (box.end - box.begin == 1) {
      middle = box.end;  // one colour: part B repeats it and holds none
    }
    Box b;
    b.begin = middle;
    b.end = box.end;
    b.own = split.b;
    box.end = middle;
    box.own = split.a;
    findSplit(box);
    findSplit(b);
    return b;
  }

 private:
  std::vector<Colour> colours_;
};

}  // namespace

std::vector<Rgb> reduceColours(const std::vector<std::uint64_t>& counts, std::uint32_t k, GFileCallback callback) {
  std::vector<Colour> colours;
  for (std::uint32_t index = 0; index < counts.size(); ++index) {
    if (counts[index] == 0) continue;
    colours.push_back(Colour{{static_cast<std::uint8_t>(index >> 12), static_cast<std::uint8_t>((index >> 6) & 63),
                              static_cast<std::uint8_t>(index & 63)},
                             counts[index]});
  }
  if (colours.empty() || k == 0) return {};
  BoxSplitter splitter(std::move(colours));
  std::vector<Box> boxes(1);
  boxes[0].end = static_cast<std::uint32_t>(splitter.colours().size());
  boxes[0].own = splitter.colourOfRange(0, boxes[0].end);
  splitter.findSplit(boxes[0]);

  std::uint32_t splits = 0;
  while (boxes.size() < k) {
    if (callback) {
      char text[64];
      std::snprintf(text, sizeof text, "Reducing the number of colors (%i%%)...",
                    static_cast<int>(100 * splits / k + 1));
      if (callback(text, splits == 0 ? 1 : 0) != 0) break;
    }
    std::size_t best = 0;
    for (std::size_t i = 1; i < boxes.size(); ++i) {
      if (boxes[i].gain() > boxes[best].gain()) best = i;
    }
    // The whole set is always split once, even when that gains nothing.
    if (!boxes[best].splittable || (splits > 0 && boxes[best].gain() <= 0)) break;
    Box b = splitter.divide(boxes[best]);
    boxes.push_back(b);
    ++splits;
  }
  std::vector<Rgb> result;
  result.reserve(boxes.size());
  for (const Box& box : boxes) result.push_back(box.own.colour);
  return result;
}

}  // namespace zet
