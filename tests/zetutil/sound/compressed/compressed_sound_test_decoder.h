// Reads the compressed sound writer's chunks back, with the Huffman test
// decoder's bit logic and zetutil's sound decoder for transform chunks, as
// a check on the writer.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/zetutil/sound/huffman/huffman_test_decoder.h"
#include "zetutil/movra/sound/sound_decoder.h"

namespace zet::testing {

inline std::uint32_t wordAt(const std::string& bytes, std::size_t offset) {
  if (offset + 4 > bytes.size()) throw std::runtime_error("word past the end");
  std::uint32_t value = 0;
  std::memcpy(&value, bytes.data() + offset, 4);
  return value;
}

// The chunks of a file, each checked to be a multiple of 4 bytes that lies
// inside the file.
inline std::vector<std::string> splitChunks(const std::string& file) {
  std::vector<std::string> chunks;
  for (std::size_t at = 0; at < file.size();) {
    const std::uint32_t size = wordAt(file, at);
    if (size < 4 || size % 4 || size > file.size() - at) throw std::runtime_error("bad chunk size");
    chunks.push_back(file.substr(at, size));
    at += size;
  }
  return chunks;
}

struct DecodedDifferences {
  std::uint32_t flags = 0;
  std::vector<std::uint8_t> pcm;  // as the writer's source delivered it
  std::vector<std::uint32_t> treeResults;  // 12, 20 or 16 + 8 x nodes per tree
};

// A difference-coded chunk back to PCM bytes; throws when the stream does
// not hold what its decoded size says or runs past the chunk.
inline DecodedDifferences decodeDifferenceChunk(const std::string& chunk) {
  DecodedDifferences result;
  const std::uint32_t decodedSize = wordAt(chunk, 4);
  TestBitSource bits(chunk.substr(8));
  result.flags = bits.bits(3);
  if (!(result.flags & 1)) throw std::runtime_error("no sound flag");
  const bool stereo = (result.flags & 2) != 0;
  const bool wide = (result.flags & 4) != 0;
  const std::uint32_t channels = stereo ? 2 : 1;
  const std::size_t sampleBytes = wide ? 2 : 1;
  const std::size_t treeCount = channels * sampleBytes;
  std::vector<TestHuffmanTree> trees;
  trees.reserve(treeCount);
  for (std::size_t t = 0; t < treeCount; ++t) {
    trees.emplace_back(bits, false);
    const TestHuffmanTree& tree = trees.back();
    const std::uint32_t nodes = tree.internalNodes();
    result.treeResults.push_back(!tree.present() ? 12 : nodes == 0 ? 20 : 16 + 8 * nodes);
  }
  if (decodedSize % (channels * sampleBytes)) throw std::runtime_error("decoded size not in whole frames");
  const std::size_t samples = decodedSize / sampleBytes;
  std::vector<std::int32_t> values(samples);
  for (std::uint32_t c = channels; c-- > 0;) {
    if (c >= samples) throw std::runtime_error("chunk shorter than a frame");
    if (wide) {
      const std::uint32_t high = bits.bits(8);
      values[c] = static_cast<std::int16_t>((high << 8) | bits.bits(8));
    } else {
      values[c] = static_cast<std::int32_t>(bits.bits(8));
    }
  }
  for (std::size_t i = channels; i < samples; ++i) {
    const std::uint32_t c = static_cast<std::uint32_t>(i % channels);
    const std::int32_t previous = values[i - channels];
    if (wide) {
      const std::uint32_t low = trees[2 * c].decodeValue();
      const std::uint32_t difference = low | (trees[2 * c + 1].decodeValue() << 8);
      values[i] = static_cast<std::int16_t>((static_cast<std::uint32_t>(previous) + difference) & 0xFFFF);
    } else {
      values[i] = static_cast<std::int32_t>((static_cast<std::uint32_t>(previous) + trees[c].decodeValue()) & 0xFF);
    }
  }
  // The stream ends byte-aligned; only zero padding may follow, up to the
  // chunk's multiple of 4.
  const std::size_t end = 8 + (bits.position() + 7) / 8;
  if (chunk.size() != (end + 3) / 4 * 4) throw std::runtime_error("chunk size is not its stream padded to 4");
  for (std::size_t i = end; i < chunk.size(); ++i) {
    if (chunk[i] != 0) throw std::runtime_error("padding not zero");
  }
  for (const std::int32_t value : values) {
    result.pcm.push_back(static_cast<std::uint8_t>(value & 0xFF));
    if (wide) result.pcm.push_back(static_cast<std::uint8_t>((value >> 8) & 0xFF));
  }
  return result;
}

// The transform blocks of chunks, decoded one after the other as a player
// would, into 16-bit samples; each chunk's blocks must fill it exactly.
inline std::vector<std::int16_t> decodeTransformChunks(const std::vector<std::string>& chunks, std::uint32_t rate,
                                                       std::uint32_t channels) {
  MovraAudioDecoder* decoder = MovraAudioOpen(rate, channels, true);
  if (!decoder) throw std::runtime_error("no decoder");
  std::vector<std::int16_t> samples;
  try {
    for (const std::string& chunk : chunks) {
      // The last blocks of the sound yield less than a whole block.
      std::size_t wanted = wordAt(chunk, 4) / 2;
      const auto* data = reinterpret_cast<const std::uint8_t*>(chunk.data()) + 8;
      const auto* end = reinterpret_cast<const std::uint8_t*>(chunk.data()) + chunk.size();
      while (data < end) {
        const MovraAudioBlock block = MovraAudioDecodeBlock(decoder, data, end);
        if (!block.ok) throw std::runtime_error("block does not decode");
        const std::size_t count = std::min<std::size_t>(wanted, block.bytes / 2);
        samples.insert(samples.end(), block.samples, block.samples + count);
        wanted -= count;
        data = block.next;
      }
      if (data != end) throw std::runtime_error("blocks overrun the chunk");
    }
  } catch (...) {
    MovraAudioClose(decoder);
    throw;
  }
  MovraAudioClose(decoder);
  return samples;
}

}  // namespace zet::testing
