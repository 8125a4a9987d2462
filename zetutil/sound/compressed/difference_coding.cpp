#include "zetutil/sound/compressed/difference_coding.h"

#include <algorithm>
#include <cstdlib>

#include "zetutil/core/bit_file.h"
#include "zetutil/sound/huffman/huffman_tree.h"

namespace zet::compressed {

namespace {

constexpr std::uint32_t kFlagSound = 1;
constexpr std::uint32_t kFlagStereo = 2;
constexpr std::uint32_t kFlagSixteenBit = 4;

std::uint32_t channelCount(const DifferenceLayout& layout) { return layout.stereo ? 2 : 1; }

std::int32_t sampleAt(const std::uint8_t* samples, std::size_t index, bool sixteenBit) {
  if (!sixteenBit) return samples[index];
  return static_cast<std::int16_t>(samples[2 * index] | (samples[2 * index + 1] << 8));
}

// What the decoder makes of `previous` plus `difference`: a wrapped sum,
// unsigned for 8-bit samples and signed for 16-bit ones. Judging the lossy
// candidate by this sum (not the plain one) keeps a wrap from decoding far
// off the sample.
std::int32_t rebuild(std::int32_t previous, std::uint32_t difference, bool sixteenBit) {
  const std::uint32_t sum = static_cast<std::uint32_t>(previous) + difference;
  return sixteenBit ? static_cast<std::int16_t>(sum & 0xFFFF) : static_cast<std::int32_t>(sum & 0xFF);
}

// Tree of channel c: one per channel for 8-bit sound; for 16-bit sound the
// channel's low-byte tree is 2c and its high-byte tree 2c + 1.
void forEachCode(const DifferenceLayout& layout, const std::vector<std::uint16_t>& values,
                 auto&& send) {
  const std::uint32_t channels = channelCount(layout);
  for (std::size_t i = 0; i < values.size(); ++i) {
    const auto channel = static_cast<std::uint32_t>(i % channels);
    if (layout.sixteenBit) {
      send(2 * channel, values[i] & 0xFFu);
      send(2 * channel + 1, values[i] >> 8);
    } else {
      send(channel, values[i]);
    }
  }
}

// A code that would be 31 bits or longer leaves the output untouched: the
// counts are halved (a counted value keeps at least 1) until it fits, which
// it does at the latest when every count is 1.
void startTree(HuffTree* tree) {
  while (startHuffEncode(tree) < 0) {
    for (std::uint32_t value = 0; value < 256; ++value) {
      if (tree->codes[value]) tree->codes[value] = std::max<std::uint32_t>(1, tree->codes[value] / 2);
    }
  }
}

}  // namespace

ChosenDifferences chooseDifferences(const std::uint8_t* samples, std::uint32_t bytes, const DifferenceLayout& layout) {
  const std::uint32_t channels = channelCount(layout);
  const std::uint32_t modulus = layout.sixteenBit ? 0xFFFF : 0xFF;
  const std::size_t count = bytes / (layout.sixteenBit ? 2 : 1);
  ChosenDifferences chosen;
  std::array<std::int32_t, 2> previous{};
  for (std::uint32_t c = 0; c < channels && c < count; ++c) {
    previous[c] = sampleAt(samples, c, layout.sixteenBit);
    chosen.first[c] = static_cast<std::uint32_t>(previous[c]) & modulus;
  }
  if (count > channels) chosen.values.reserve(count - channels);
  for (std::size_t i = channels; i < count; ++i) {
    std::int32_t& last = previous[i % channels];
    const std::int32_t sample = sampleAt(samples, i, layout.sixteenBit);
    std::uint32_t difference = static_cast<std::uint32_t>(sample - last) & modulus;
    const std::uint32_t candidate = difference & layout.lossy.deltaMask;
    const std::int32_t rebuilt = rebuild(last, candidate, layout.sixteenBit);
    if (static_cast<std::uint32_t>(std::abs(rebuilt - sample)) <= layout.lossy.errorLimit) {
      difference = candidate;
      last = rebuilt;
    } else {
      last = sample;
    }
    chosen.values.push_back(static_cast<std::uint16_t>(difference));
  }
  return chosen;
}

void writeDifferenceStream(const std::array<HuffTree*, 4>& trees, const ChosenDifferences& chosen,
                           const DifferenceLayout& layout) {
  const std::uint32_t channels = channelCount(layout);
  const std::uint32_t treeCount = channels * (layout.sixteenBit ? 2 : 1);
  for (std::uint32_t t = 0; t < treeCount; ++t) clearHuffStats(trees[t]);
  forEachCode(layout, chosen.values, [&](std::uint32_t tree, std::uint32_t value) { countHuffValue(trees[tree], value); });

  ZetFileRecord* output = trees[0]->output;
  filePutBits(output, kFlagSound | (layout.stereo ? kFlagStereo : 0) | (layout.sixteenBit ? kFlagSixteenBit : 0), 3);
  for (std::uint32_t t = 0; t < treeCount; ++t) startTree(trees[t]);
  // The right channel's first sample goes out first; a 16-bit sample high
  // byte first.
  for (std::uint32_t c = channels; c-- > 0;) {
    if (layout.sixteenBit) {
      filePutBits(output, chosen.first[c] >> 8, 8);
      filePutBits(output, chosen.first[c] & 0xFF, 8);
    } else {
      filePutBits(output, chosen.first[c], 8);
    }
  }
  forEachCode(layout, chosen.values, [&](std::uint32_t tree, std::uint32_t value) { encodeHuffValue(trees[tree], value); });
}

}  // namespace zet::compressed
