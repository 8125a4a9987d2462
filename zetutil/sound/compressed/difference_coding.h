// The difference coding of one chunk: each sample is sent as its difference
// to the previous sample of its channel as the decoder rebuilds it, the
// differences Huffman-coded with one 8-bit tree per channel and byte.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "zetutil.h"
#include "zetutil/sound/compressed/compression_level.h"

namespace zet::compressed {

struct DifferenceLayout {
  bool stereo = false;
  bool sixteenBit = false;
  LossySettings lossy;
};

// Every choice of one chunk, made once so that counting and writing send
// the same differences.
struct ChosenDifferences {
  // The first sample of each channel, left first.
  std::array<std::uint32_t, 2> first{};
  // The differences of every further sample, interleaved, modulo 256 or
  // 65536.
  std::vector<std::uint16_t> values;
};

// `bytes` is a whole number of sample frames, at least one.
ChosenDifferences chooseDifferences(const std::uint8_t* samples, std::uint32_t bytes, const DifferenceLayout& layout);

// Counts the differences into the trees, then writes the flags, the tree
// descriptions, the first samples and the coded differences to the trees'
// output.
void writeDifferenceStream(const std::array<HuffTree*, 4>& trees, const ChosenDifferences& chosen,
                           const DifferenceLayout& layout);

}  // namespace zet::compressed
