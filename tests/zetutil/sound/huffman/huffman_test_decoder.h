// Reads a Huffman code description and the coded values back from bytes,
// with its own bit logic, as a check on the encoder.
#pragma once

#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace zet::testing {

// Bits of a byte string, least significant bit of each byte first.
class TestBitSource {
 public:
  explicit TestBitSource(std::string bytes) : bytes_(std::move(bytes)) {}

  std::uint32_t bit() {
    if (position_ >= bytes_.size() * 8) throw std::runtime_error("read past the end");
    const auto byte = static_cast<std::uint8_t>(bytes_[position_ / 8]);
    const std::uint32_t value = (byte >> (position_ % 8)) & 1u;
    ++position_;
    return value;
  }

  std::uint32_t bits(std::uint32_t count) {
    std::uint32_t value = 0;
    for (std::uint32_t i = 0; i < count; ++i) value |= bit() << i;
    return value;
  }

  std::size_t position() const { return position_; }

 private:
  std::string bytes_;
  std::size_t position_ = 0;
};

// One code description: an 8-bit tree, or a 16-bit tree with the byte trees
// that code its leaf values and the three escape values.
class TestHuffmanTree {
 public:
  TestHuffmanTree(TestBitSource& source, bool wordTree) : source_(source), wordTree_(wordTree) {
    present_ = source.bit() != 0;
    if (!present_) return;
    if (wordTree) {
      lowTree_.push_back(TestHuffmanTree(source, false));
      highTree_.push_back(TestHuffmanTree(source, false));
      for (auto& escape : escapes_) escape = source.bits(16);
    }
    root_ = readNode();
    if (source.bit() != 0) throw std::runtime_error("description does not end in 0");
  }

  bool present() const { return present_; }
  std::uint32_t internalNodes() const { return internalNodes_; }
  const std::array<std::uint32_t, 3>& escapes() const { return escapes_; }
  const TestHuffmanTree& lowTree() const { return lowTree_.at(0); }
  const TestHuffmanTree& highTree() const { return highTree_.at(0); }

  // The next leaf's value, without the escapes' meaning.
  std::uint32_t decodeLeaf() const {
    if (!present_) throw std::runtime_error("no code to decode with");
    std::int32_t index = root_;
    while (nodes_[static_cast<std::size_t>(index)].first >= 0) {
      const Node& node = nodes_[static_cast<std::size_t>(index)];
      index = source_.bit() ? node.second : node.first;
    }
    return nodes_[static_cast<std::size_t>(index)].value;
  }

  // The next value; a 16-bit tree turns an escape into the recent value it
  // stands for and keeps its recent values as the encoder does.
  std::uint32_t decodeValue() {
    std::uint32_t value = decodeLeaf();
    if (!wordTree_) return value;
    for (std::size_t k = 0; k < 3; ++k) {
      if (value == escapes_[k]) {
        value = lasts_[k];
        break;
      }
    }
    if (value != lasts_[0]) lasts_ = {value, lasts_[0], lasts_[1]};
    return value;
  }

 private:
  struct Node {
    std::int32_t first = -1, second = -1;
    std::uint32_t value = 0;
  };

  std::int32_t readNode() {
    Node node;
    if (source_.bit()) {
      ++internalNodes_;
      node.first = readNode();
      node.second = readNode();
    } else if (wordTree_) {
      const std::uint32_t low = lowTree().decodeLeaf();
      node.value = low | (highTree().decodeLeaf() << 8);
    } else {
      node.value = source_.bits(8);
    }
    nodes_.push_back(node);
    return static_cast<std::int32_t>(nodes_.size() - 1);
  }

  TestBitSource& source_;
  bool wordTree_;
  bool present_ = false;
  std::vector<Node> nodes_;
  std::int32_t root_ = -1;
  std::uint32_t internalNodes_ = 0;
  std::vector<TestHuffmanTree> lowTree_, highTree_;
  std::array<std::uint32_t, 3> escapes_{};
  std::array<std::uint32_t, 3> lasts_{};
};

}  // namespace zet::testing
