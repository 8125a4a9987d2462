// The pieces every tool option dialog shares.
#include "frontend/dialogs/model/dialog_common.h"

#include <gtest/gtest.h>

namespace frontend::dialogs {
namespace {

// A box that is empty or only blanks writes nothing; otherwise its text follows the letter as
// typed, leading blank included. appendSwitch with an empty value writes the bare letter.
TEST(DialogSwitches, BoxesAreWrittenAsTypedOnlyWhenNotBlank) {
  std::string switches;
  appendBoxSwitch(switches, 'p', "8");
  appendBoxSwitch(switches, 'x', "   ");
  appendBoxSwitch(switches, 'y', "");
  appendBoxSwitch(switches, 'r', " 11025");
  appendSwitch(switches, 'o', "");
  EXPECT_EQ(switches, " /p8 /r 11025 /o");
}

// A refused text leaves the box as it was. A minus is taken only in front, so 1-2 is refused, and
// blanks, slashes, quotes and letters are refused too.
TEST(DialogSwitches, NumberBoxesTakeDigitsLeadingMinusDotAndSemicolonOnly) {
  struct Case {
    const char* text;
    bool accepted;
  };
  const Case cases[] = {
      {"", true},     {"400000", true}, {"-1", true},   {"3.0", true}, {"1;2", true},
      {"1-2", false}, {"4 /o", false},  {"4/o", false}, {"\"", false}, {"a", false},
  };
  for (const Case& c : cases) {
    std::string box = "old";
    EXPECT_EQ(setNumberBox(box, c.text), c.accepted) << c.text;
    EXPECT_EQ(box, c.accepted ? c.text : "old") << c.text;
  }
}

// Names holding a blank are written quoted, and the third name is quoted as well; a blank name
// writes nothing. Each text('&') read takes the next one in order, and the s10 inside the quoted
// path is not read as an s switch.
TEST(DialogSwitches, NamesWithBlanksAreQuotedAndQuotesRefused) {
  std::string switches;
  appendNameSwitch(switches, '&', "my palette.pal");
  appendNameSwitch(switches, '&', "plain.pal");
  appendNameSwitch(switches, '&', " ");
  appendNameSwitch(switches, '&', "/home/ann/s10/p.pal");
  EXPECT_EQ(switches, " /&\"my palette.pal\" /&plain.pal /&\"/home/ann/s10/p.pal\"");
  SwitchReader reader(switches);
  EXPECT_EQ(reader.text('&'), "my palette.pal");
  EXPECT_EQ(reader.text('&'), "plain.pal");
  EXPECT_EQ(reader.text('&'), "/home/ann/s10/p.pal");
  EXPECT_EQ(reader.text('s'), "");
  EXPECT_FALSE(nameIsWritable("a\"b.pal"));
  EXPECT_TRUE(nameIsWritable("a b.pal"));
  EXPECT_NE(nameRefusal("a\"b.pal").find("a\"b.pal"), std::string::npos);
  EXPECT_EQ(inOutPair("my clip.avi", "out.mvr"), "\"my clip.avi\" out.mvr");
}

// number('D') finds /d, so letters match ignoring case. Each read cuts its switch out, so a second
// fraction('m') or flag('o') finds nothing and gives the default or false. A missing switch gives
// an empty text, or the default passed in.
TEST(DialogSwitches, ReaderCutsSwitchesAsZetutilReadsThem) {
  SwitchReader reader(" /d75 /m45000 /o /&\"my pal.pal\" /s10 /{20");
  EXPECT_EQ(reader.text('&'), "my pal.pal");
  EXPECT_EQ(reader.number('D', 400000), 75);
  EXPECT_EQ(reader.fraction('m', 3, 1), (std::pair{45000, 1}));
  EXPECT_EQ(reader.fraction('m', 3, 1), (std::pair{3, 1}));  // cut out by the first read
  EXPECT_TRUE(reader.flag('O'));
  EXPECT_FALSE(reader.flag('o'));
  EXPECT_EQ(reader.text('s'), "10");
  EXPECT_EQ(reader.text('{'), "20");
  EXPECT_EQ(reader.text('}'), "");
  EXPECT_EQ(reader.text('p', "8"), "8");
}

// Clicking the chosen entry again leaves nothing chosen.
TEST(ExclusiveGroup, ClickingTheChosenOneEmptiesTheGroup) {
  ExclusiveGroup group;
  EXPECT_EQ(group.chosen(), ExclusiveGroup::kNone);
  group.click(1);
  EXPECT_TRUE(group.isOn(1));
  group.click(0);
  EXPECT_TRUE(group.isOn(0));
  EXPECT_FALSE(group.isOn(1));
  group.click(0);
  EXPECT_EQ(group.chosen(), ExclusiveGroup::kNone);
}

// Bits 8 and 16 with one or two channels give formats 0 to 3. Zero bits with channels set is read
// as 8 bits, and 16 bits with zero channels as one channel. Both zero, or 24 bits, give kNone,
// which writes no switch.
TEST(SoundFormat, ReadsBitsAndChannelsAndWritesBoth) {
  struct Case {
    int bits;
    int channels;
    int format;
    const char* written;
  };
  const Case cases[] = {
      {8, 1, 0, " /b8 /c1"},
      {8, 2, 1, " /b8 /c2"},
      {16, 0, 2, " /b16 /c1"},
      {16, 2, 3, " /b16 /c2"},
      {0, 2, 1, " /b8 /c2"},
      {0, 1, 0, " /b8 /c1"},
      {0, 0, ExclusiveGroup::kNone, ""},
      {24, 2, ExclusiveGroup::kNone, ""},
  };
  for (const Case& c : cases) {
    const int format = soundFormatOf(c.bits, c.channels);
    EXPECT_EQ(format, c.format) << c.bits << ' ' << c.channels;
    std::string switches;
    appendSoundFormat(switches, format);
    EXPECT_EQ(switches, c.written);
  }
}

// An output in the path folder comes back bare, trailing slashes ignored on either side; elsewhere
// it keeps its folder. Kind 0 gives .mvr and 1 .plk, and an output equal to its input gets New_.
// The dot in v.d is no extension, and the empty last batch part adds no trailing blank.
TEST(BatchNames, OutputInTheFolderRelativeToPathAndTextsTrimmed) {
  EXPECT_EQ(batchOutputName("/v/", "/v/clip.avi", 0, "/v"), "clip.mvr");
  EXPECT_EQ(batchOutputName("/v", "clip.avi", 1, "/v/"), "clip.plk");
  EXPECT_EQ(batchOutputName("/out", "clip.avi", 0, "/v"), "/out/clip.mvr");
  EXPECT_EQ(batchOutputName("/v", "clip.mvr", 0, "/v"), "New_clip.mvr");
  EXPECT_EQ(withExtensionWhenNone("/v.d/out", ".mvr"), "/v.d/out.mvr");
  EXPECT_EQ(withExtensionWhenNone("out.avi", ".mvr"), "out.avi");
  EXPECT_EQ(batchText({"Movra", "a.avi", "a.mvr", " /d400000", ""}), "Movra a.avi a.mvr  /d400000");
}

}  // namespace
}  // namespace frontend::dialogs
