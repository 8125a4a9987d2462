// Numbered sequences: the suffix, names for numbers and the range of numbers.
#include "zetutil/media/input/numbered_sequence.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zet {
namespace {

// Every file name of an entry whose range has an end.
std::vector<std::string> fileNames(const std::string& line) {
  const ListLine parsed = parseListLine(line);
  const std::optional<NumberedSequence> sequence = parseNumberedSequence(parsed.entry.name);
  if (!sequence) return {};
  const NumberedSequenceRange range = numberedSequenceRange(*sequence, parsed.entry);
  EXPECT_TRUE(range.lastKnown);
  std::vector<std::string> names;
  for (std::int64_t k = range.first; k <= range.last; ++k) {
    names.push_back(numberedSequenceFileName(sequence->pattern, static_cast<std::uint64_t>(k)));
  }
  return names;
}

using Names = std::vector<std::string>;

TEST(NumberedSequence, ExpandsFirstToLast) {
  EXPECT_EQ(fileNames("frame??.bmp*8-11"), (Names{"frame08.bmp", "frame09.bmp", "frame10.bmp", "frame11.bmp"}));
}

TEST(NumberedSequence, WrapsWhenTheNumberOutgrowsItsMarks) {
  EXPECT_EQ(fileNames("frame??.bmp*98-101"), (Names{"frame98.bmp", "frame99.bmp", "frame00.bmp", "frame01.bmp"}));
}

TEST(NumberedSequence, SwitchesCountFilesFromTheFirstNumber) {
  // S = 2 and E = 3 of a sequence starting at 10: files 11 and 12.
  EXPECT_EQ(fileNames("s???.tga*10-20 /S2 /E3"), (Names{"s011.tga", "s012.tga"}));
  // /E beyond the suffix's last number is cut to it.
  EXPECT_EQ(fileNames("s?.tga*1-2 /E9"), (Names{"s1.tga", "s2.tga"}));
  // /E without a suffix gives the end; the first number is 0.
  EXPECT_EQ(fileNames("s?.tga /E2"), (Names{"s0.tga", "s1.tga"}));
  EXPECT_TRUE(fileNames("s?.tga*5-9 /S7").empty());
  EXPECT_TRUE(fileNames("s?.tga /E0").empty());
}

TEST(NumberedSequence, FirstAloneLeavesTheEndOpen) {
  const std::optional<NumberedSequence> sequence = parseNumberedSequence("shot????.tga*5");
  ASSERT_TRUE(sequence);
  EXPECT_EQ(sequence->pattern, "shot????.tga");
  EXPECT_EQ(sequence->first, 5u);
  EXPECT_FALSE(sequence->last);
  const NumberedSequenceRange range = numberedSequenceRange(*sequence, ListEntry{});
  EXPECT_FALSE(range.lastKnown);
  EXPECT_FALSE(range.empty());
  EXPECT_EQ(range.first, 5);
}

TEST(NumberedSequence, FillsMarksFromTheRight) {
  EXPECT_EQ(numberedSequenceFileName("a?b??.c", 7), "a0b07.c");
  EXPECT_EQ(numberedSequenceFileName("a?b??.c", 123), "a1b23.c");
  EXPECT_EQ(numberedSequenceFileName("a?b??.c", 98765), "a7b65.c");
}

TEST(NumberedSequence, KeepsAStarThatStartsNoSuffix) {
  for (const char* name : {"x?*", "x?*a", "x?*1-", "x?*1-2-3", "x?*-4", "x?*1234567890123456789"}) {
    const std::optional<NumberedSequence> sequence = parseNumberedSequence(name);
    ASSERT_TRUE(sequence) << name;
    EXPECT_EQ(sequence->pattern, name);
    EXPECT_FALSE(sequence->last) << name;
  }
  // A '*' before the first mark is part of the name; the suffix follows a mark.
  const std::optional<NumberedSequence> sequence = parseNumberedSequence("a*2b?.c*3-4");
  ASSERT_TRUE(sequence);
  EXPECT_EQ(sequence->pattern, "a*2b?.c");
  EXPECT_EQ(sequence->first, 3u);
  EXPECT_EQ(sequence->last, 4u);
}

TEST(NumberedSequence, NeedsAMark) {
  EXPECT_FALSE(isNumberedSequenceName("clip.avi*1-3"));
  EXPECT_FALSE(parseNumberedSequence("clip.avi*1-3"));
  EXPECT_TRUE(isNumberedSequenceName("a?.bmp"));
}

}  // namespace
}  // namespace zet
