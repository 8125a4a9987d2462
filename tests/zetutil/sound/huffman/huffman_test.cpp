// The Huffman encoder through its exports: descriptions bit for bit, codes
// read back by the test decoder, escapes and the depth limit.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"
#include "tests/zetutil/sound/huffman/huffman_test_decoder.h"
#include "zetutil.h"

namespace {

using zet::testing::readFile;
using zet::testing::TempDir;
using zet::testing::TestBitSource;
using zet::testing::TestHuffmanTree;

// Expected bits, appended least significant bit first, as '0'/'1' text.
class Bits {
 public:
  Bits& put(std::uint32_t value, std::uint32_t count) {
    for (std::uint32_t i = 0; i < count; ++i) text_ += ((value >> i) & 1u) ? '1' : '0';
    return *this;
  }
  const std::string& text() const { return text_; }

 private:
  std::string text_;
};

std::string bitText(const std::string& bytes, std::size_t count) {
  std::string text;
  for (std::size_t i = 0; i < count; ++i) {
    text += ((static_cast<std::uint8_t>(bytes[i / 8]) >> (i % 8)) & 1u) ? '1' : '0';
  }
  return text;
}

// One tree writing into a fresh file; `finish` closes the file and returns
// its bytes.
class TreeOnFile {
 public:
  explicit TreeOnFile(bool byteTree)
      : name_(dir_.file("tree.bin")), file_(ZetFileCreate(4096, name_.c_str())), tree_(HuffOpen(byteTree)) {
    HuffSetOutput(tree_, file_);
  }
  ~TreeOnFile() {
    HuffClose(tree_);
    if (file_) ZetFileClose(file_);
  }
  HuffTree* tree() const { return tree_; }
  ZetFile file() const { return file_; }
  // Bits written so far.
  std::uint64_t bitsWritten() const { return ZetFileGetPos(file_) * 8 + ZetFileBitPos(file_); }
  std::string finish() {
    ZetFileClose(file_);
    file_ = nullptr;
    return readFile(name_);
  }

 private:
  TempDir dir_;
  std::string name_;
  ZetFile file_;
  HuffTree* tree_;
};

TEST(HuffmanEncoder, OneCountedByteValueIsALeafWithAnEmptyCode) {
  TreeOnFile out(true);
  HuffAddStat(out.tree(), 7);
  EXPECT_EQ(HuffStartEncode(out.tree()), 20);
  const std::uint64_t described = out.bitsWritten();
  HuffEncode(out.tree(), 7);
  EXPECT_EQ(out.bitsWritten(), described);
  EXPECT_EQ(out.tree()->lengths[7], 0);
  EXPECT_EQ(out.tree()->count, 1u);
  EXPECT_EQ(out.tree()->bits, 0u);
  const std::string expected = Bits().put(1, 1).put(0, 1).put(7, 8).put(0, 1).text();
  EXPECT_EQ(bitText(out.finish(), expected.size() + 5), expected + "00000");
}

TEST(HuffmanEncoder, NothingCountedWritesOneZeroBit) {
  for (const bool byteTree : {true, false}) {
    TreeOnFile out(byteTree);
    EXPECT_EQ(HuffStartEncode(out.tree()), 12);
    EXPECT_EQ(out.bitsWritten(), 1u);
    EXPECT_EQ(out.finish(), std::string(1, '\0'));
  }
}

TEST(HuffmanEncoder, RepeatsOfOneWordValueHitTheFirstLastWithoutEarningAnEscape) {
  TreeOnFile out(false);
  for (int i = 0; i < 3; ++i) HuffAddStat(out.tree(), 5);
  EXPECT_EQ(out.tree()->codes[5], 1u);
  EXPECT_EQ(out.tree()->escapes[0], 2u);
  EXPECT_EQ(HuffStartEncode(out.tree()), 20);
  // The escapes are the lowest values never counted; none was hit 32 times.
  EXPECT_EQ(out.tree()->escapes[0], 0u);
  EXPECT_EQ(out.tree()->escapes[1], 1u);
  EXPECT_EQ(out.tree()->escapes[2], 2u);
  EXPECT_EQ(out.tree()->lengths[0], 255);
  // 1, the low byte tree (only 5), the high byte tree (only 0), the escapes,
  // the leaf whose byte codes are empty, and the closing 0.
  const std::string expected = Bits()
                                   .put(1, 1)
                                   .put(1, 1).put(0, 1).put(5, 8).put(0, 1)
                                   .put(1, 1).put(0, 1).put(0, 8).put(0, 1)
                                   .put(0, 16).put(1, 16).put(2, 16)
                                   .put(0, 1)
                                   .put(0, 1)
                                   .text();
  EXPECT_EQ(bitText(out.finish(), expected.size()), expected);
}

// Counts 1, 1, 1, 3 for the values 0..3. When 3 is listed, the first
// smaller entry (0) has the last entry's count, so 0 moves to the end
// instead of the run shifting: [3, 1, 2, 0]. The merges give (2, 0), then
// that node goes before 1 the same way, ((2, 0), 1), and the root (3, rest).
TEST(HuffmanEncoder, EqualCountsAreReorderedByTheInsertionRule) {
  TreeOnFile out(true);
  for (const std::uint32_t value : {0u, 1u, 2u, 3u, 3u, 3u}) HuffAddStat(out.tree(), value);
  EXPECT_EQ(HuffStartEncode(out.tree()), 16 + 8 * 3);
  // Paths from the root, root's branch in bit 0.
  const std::uint32_t codes[] = {0b101, 0b11, 0b001, 0b0};
  const std::uint8_t lengths[] = {3, 2, 3, 1};
  for (std::uint32_t value = 0; value < 4; ++value) {
    EXPECT_EQ(out.tree()->codes[value], codes[value]) << value;
    EXPECT_EQ(out.tree()->lengths[value], lengths[value]) << value;
  }
  const std::string expected = Bits()
                                   .put(1, 1)
                                   .put(1, 1)
                                   .put(0, 1).put(3, 8)
                                   .put(1, 1)
                                   .put(1, 1)
                                   .put(0, 1).put(2, 8)
                                   .put(0, 1).put(0, 8)
                                   .put(0, 1).put(1, 8)
                                   .put(0, 1)
                                   .text();
  EXPECT_EQ(bitText(out.finish(), expected.size()), expected);
}

struct CountSet {
  const char* name;
  bool byteTree;
  std::vector<std::uint32_t> values;
};

std::vector<std::uint32_t> randomValues(std::uint32_t seed, std::size_t count, std::uint32_t range) {
  std::mt19937 random(seed);
  std::vector<std::uint32_t> values(count);
  // Squaring a uniform draw skews the counts towards small values.
  for (auto& value : values) {
    const auto draw = static_cast<std::uint32_t>(random() % range);
    value = static_cast<std::uint32_t>(std::uint64_t{draw} * draw / range);
  }
  return values;
}

// Runs of one value and alternations of two hit the recent values often
// enough (32 times) for escapes 0 and 1 to earn codes.
std::vector<std::uint32_t> repeatingWords() {
  std::vector<std::uint32_t> values;
  for (std::uint32_t round = 0; round < 40; ++round) {
    for (int i = 0; i < 3; ++i) values.push_back(1000 + round);
    values.push_back(40000 + round);
    values.push_back(1000 + round);
    values.push_back(40000 + round);
    values.push_back(65535 - round);
  }
  return values;
}

std::vector<CountSet> countSets() {
  std::vector<std::uint32_t> everyByte(256);
  for (std::uint32_t value = 0; value < 256; ++value) everyByte[value] = value;
  // Only 65535 is left for an escape: the other two escapes find no free
  // value and are never sent.
  std::vector<std::uint32_t> everyWordButOne(65535);
  for (std::uint32_t value = 0; value < 65535; ++value) everyWordButOne[value] = value;
  return {
      {"two bytes", true, {9, 200, 200, 9, 9}},
      {"every byte once", true, everyByte},
      {"skewed bytes", true, randomValues(1, 5000, 256)},
      {"two words", false, {0x1234, 0xABCD, 0x1234, 0x1234}},
      {"skewed words", false, randomValues(2, 20000, 65536)},
      {"repeating words", false, repeatingWords()},
      {"every word but one", false, everyWordButOne},
  };
}

TEST(HuffmanEncoder, EveryCodedValueDecodesThroughItsDescription) {
  for (const CountSet& set : countSets()) {
    SCOPED_TRACE(set.name);
    TreeOnFile out(set.byteTree);
    for (const std::uint32_t value : set.values) HuffAddStat(out.tree(), value);
    const std::int32_t result = HuffStartEncode(out.tree());
    std::uint64_t codedBits = 0;
    for (const std::uint32_t value : set.values) {
      HuffEncode(out.tree(), value);
    }
    codedBits = out.tree()->bits;
    EXPECT_EQ(out.tree()->count, set.values.size() * (set.byteTree ? 1 : 2));
    TestBitSource source(out.finish());
    TestHuffmanTree decoded(source, !set.byteTree);
    ASSERT_TRUE(decoded.present());
    EXPECT_EQ(result, 16 + 8 * static_cast<std::int32_t>(decoded.internalNodes()));
    const std::size_t descriptionEnd = source.position();
    for (std::size_t i = 0; i < set.values.size(); ++i) {
      ASSERT_EQ(decoded.decodeValue(), set.values[i]) << "value " << i;
    }
    EXPECT_EQ(source.position() - descriptionEnd, codedBits);
  }
}

TEST(HuffmanEncoder, FrequentRecentWordsAreSentAsShorterEscapes) {
  TreeOnFile out(false);
  const std::vector<std::uint32_t> values = repeatingWords();
  for (const std::uint32_t value : values) HuffAddStat(out.tree(), value);
  HuffStartEncode(out.tree());
  // Values 0 .. 999 were never counted: the escapes are the lowest of them;
  // the first two were hit often, the third never.
  EXPECT_EQ(out.tree()->escapes[0], 0u);
  EXPECT_EQ(out.tree()->escapes[1], 1u);
  EXPECT_EQ(out.tree()->escapes[2], 2u);
  EXPECT_NE(out.tree()->lengths[0], 255);
  EXPECT_NE(out.tree()->lengths[1], 255);
  EXPECT_EQ(out.tree()->lengths[2], 255);
  std::vector<std::uint32_t> sent;
  std::uint32_t escapesSent = 0;
  for (const std::uint32_t value : values) {
    const std::uint32_t before = out.tree()->bits;
    HuffEncode(out.tree(), value);
    const std::uint32_t length = out.tree()->bits - before;
    if (length != out.tree()->lengths[value]) {
      ++escapesSent;
      EXPECT_LT(length, out.tree()->lengths[value]);
    }
  }
  EXPECT_GT(escapesSent, 0u);
}

// Fibonacci counts make every merge take the node before it, so n values
// give a code of n - 1 bits: 31 values fit, 32 do not.
void countFibonacci(HuffTree* tree, std::uint32_t values) {
  std::uint32_t previous = 1, current = 1;
  for (std::uint32_t value = 0; value < values; ++value) {
    for (std::uint32_t i = 0; i < previous; ++i) HuffAddStat(tree, value);
    const std::uint32_t next = previous + current;
    previous = current;
    current = next;
  }
}

TEST(HuffmanEncoder, ACodeOf31BitsIsRefusedBeforeAnyBitIsWritten) {
  {
    TreeOnFile out(true);
    countFibonacci(out.tree(), 31);
    EXPECT_EQ(HuffStartEncode(out.tree()), 16 + 8 * 30);
    EXPECT_EQ(out.tree()->too_deep, 0u);
    EXPECT_EQ(out.tree()->lengths[0], 30);
  }
  TreeOnFile out(true);
  countFibonacci(out.tree(), 32);
  const std::uint32_t countOfLast = out.tree()->codes[31];
  EXPECT_EQ(HuffStartEncode(out.tree()), -1);
  EXPECT_EQ(out.tree()->too_deep, 1u);
  EXPECT_EQ(out.bitsWritten(), 0u);
  // The counts stay, so that the caller can scale them down and try again.
  EXPECT_EQ(out.tree()->codes[31], countOfLast);
  for (std::uint32_t value = 0; value < 32; ++value) {
    out.tree()->codes[value] = out.tree()->codes[value] / 2048 + 1;
  }
  EXPECT_GT(HuffStartEncode(out.tree()), 0);
  EXPECT_EQ(out.tree()->too_deep, 0u);
}

}  // namespace
