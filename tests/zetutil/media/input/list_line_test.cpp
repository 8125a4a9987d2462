// List lines: names, switch words after the name, comments and the length limit.
#include "zetutil/media/input/list_line.h"

#include <gtest/gtest.h>

#include <string>

namespace zet {
namespace {

struct LineCase {
  const char* line;
  const char* name;
  std::int32_t first, last, repeat;
  bool hasFirst, hasLast;
};

class ListLineEntries : public ::testing::TestWithParam<LineCase> {};

TEST_P(ListLineEntries, SplitsNameAndSwitches) {
  const LineCase& c = GetParam();
  const ListLine line = parseListLine(c.line);
  ASSERT_EQ(line.kind, ListLineKind::Entry);
  EXPECT_EQ(line.entry.name, c.name);
  EXPECT_EQ(line.entry.first, c.first);
  EXPECT_EQ(line.entry.last, c.last);
  EXPECT_EQ(line.entry.repeat, c.repeat);
  EXPECT_EQ(line.entry.hasFirst, c.hasFirst);
  EXPECT_EQ(line.entry.hasLast, c.hasLast);
}

constexpr std::int32_t kAll = kListLastFrameDefault;

INSTANTIATE_TEST_SUITE_P(
    Lines, ListLineEntries,
    ::testing::Values(
        LineCase{"intro.avi /S10 /E20", "intro.avi", 10, 20, 0, true, true},
        LineCase{"logo.bmp /L5", "logo.bmp", 1, kAll, 5, false, false},
        LineCase{"  clip.avi  ", "clip.avi", 1, kAll, 0, false, false},
        LineCase{"clip.avi /s5 /e7 /l2\r", "clip.avi", 5, 7, 2, true, true},
        // A path holding "/s10" is a name, not a switch; only whole words count.
        LineCase{"/home/ann/s10/clip.avi /s5", "/home/ann/s10/clip.avi", 5, kAll, 0, true, false},
        LineCase{"/home/ann/s10/clip.avi", "/home/ann/s10/clip.avi", 1, kAll, 0, false, false},
        LineCase{"clip.avi/S10", "clip.avi/S10", 1, kAll, 0, false, false},
        // The first word is always the name, even when it looks like a switch.
        LineCase{"/S10", "/S10", 1, kAll, 0, false, false},
        LineCase{"/S10 /E4", "/S10", 1, 4, 0, false, true},
        // Blanks inside a name stay; a word that is not a switch ends the switches.
        LineCase{"my clip.avi /S2", "my clip.avi", 2, kAll, 0, true, false},
        LineCase{"clip.avi /S2 extra /E9", "clip.avi /S2 extra", 1, 9, 0, false, true},
        LineCase{"clip.avi /S /E-3 /X4", "clip.avi /S /E-3 /X4", 1, kAll, 0, false, false},
        // The switch further left wins when one is given twice.
        LineCase{"clip.avi /S3 /S4", "clip.avi", 3, kAll, 0, true, false},
        LineCase{"clip.avi /S99999999999", "clip.avi", 2147483647, kAll, 0, true, false},
        LineCase{"shot????.tga*1-120 /E10", "shot????.tga*1-120", 1, 10, 0, false, true},
        LineCase{"a#b", "a#b", 1, kAll, 0, false, false}));

TEST(ListLine, SkipsEmptyLinesAndComments) {
  for (const char* text : {"", "   ", "\t\r", "# comment", "   #clip.avi /S3", "\r"}) {
    EXPECT_EQ(parseListLine(text).kind, ListLineKind::Skipped) << '"' << text << '"';
  }
}

TEST(ListLine, RefusesLinesLongerThanTheLimit) {
  const std::string longest = "a" + std::string(kListLineMaxBytes - 1, 'b');
  EXPECT_EQ(parseListLine(longest).kind, ListLineKind::Entry);
  EXPECT_EQ(parseListLine(longest + "\r").kind, ListLineKind::Entry);
  EXPECT_EQ(parseListLine(longest + "c").kind, ListLineKind::TooLong);
}

}  // namespace
}  // namespace zet
