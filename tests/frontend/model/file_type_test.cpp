// DetectFileType on files made in a temporary folder, self-playing
// executables made in code among them.
#include "frontend/model/file_type.h"

#include <gtest/gtest.h>

#include <limits>

#include "tests/frontend/model/fake_services.h"
#include "tests/support/executable_fixture.h"
#include "tests/support/temp_dir.h"

namespace frontend {
namespace {

using testing::RecordingBoxes;
using zet::testing::TempDir;
using zet::testing::writeFile;

// A self-playing executable whose string block holds `strings`, with
// `movie` at `movieOffset`.
void writeSelfPlayer(const std::string& name, const std::vector<std::u16string>& strings, std::size_t movieOffset,
                     const std::string& movie) {
  // The movie bytes are appended straight after the generated program image; the self-playing
  // tests expect to find them at the offset named in the string block.
  const zet::testing::Bytes program = zet::testing::makeExecutable(false, strings, movieOffset);
  std::string bytes(program.begin(), program.end());
  writeFile(name, bytes + movie);
}

TEST(EmbeddedText, OffsetAndPlayerSwitches) {
  struct Case {
    const char* text;
    std::optional<std::uint64_t> offset;
    const char* switches;
  };
  // An offset is the digits right after a colon; "title:x" has none, so the text is kept whole,
  // tildes are stripped, and a number too long for 64 bits clamps to the largest value instead of
  // wrapping.
  const Case cases[] = {
      {"/L:3000~~~~", 3000, "/L"},
      {"/L /F:12 /Z", 12, "/L /F /Z"},
      {"a:b:1c:22d", 1, "abcd"},  // every ':' goes once an offset is found
      {"title:x /q", std::nullopt, "title:x /q"},
      {"~~~", std::nullopt, ""},
      {":99999999999999999999999", std::numeric_limits<std::uint64_t>::max(), ""},
  };
  for (const Case& c : cases) {
    const EmbeddedText text = parseEmbeddedText(c.text);
    EXPECT_EQ(text.offset, c.offset) << c.text;
    EXPECT_EQ(text.switches, c.switches) << c.text;
  }
}

TEST(EmbeddedText, ReadsLowBytesOfAtMost1023Units) {
  TempDir folder;
  const std::string name = folder.file("player.exe");
  // Each UTF-16 unit is cut to its low byte: U+0100 gives a zero byte and is dropped, U+0130 gives
  // 0x30, the digit '0', so the text reads "/L:300".
  writeSelfPlayer(name, {u"", u"/\u0100L:3\u01300"}, 0, "");
  EXPECT_EQ(readEmbeddedText(name), "/L:300");

  writeSelfPlayer(name, {std::u16string(1000, u'a'), std::u16string(30, u'b')}, 0, "");
  // The limit is 1023 units over the whole string block: 1000 'a' and the first 23 'b' fill it,
  // and the other seven 'b' are dropped.
  EXPECT_EQ(readEmbeddedText(name), std::string(1000, 'a') + std::string(23, 'b'));

  // A file that starts like an executable but holds no string block yields nullopt rather than an
  // empty text.
  writeFile(name, "MZ but nothing more");
  EXPECT_EQ(readEmbeddedText(name), std::nullopt);
}

TEST(DetectFileType, TellsTheTypeByTheFirstFourBytes) {
  TempDir folder;
  struct Case {
    const char* name;
    const char* bytes;  // null: no file
    int type;
    std::size_t messages;
  };
  // Only the first four bytes count: "MVR" followed by f, g, h or i is current whatever the
  // extension (i.dat), "MVRb" is the old format and costs one notice, PLK2 and PLK4 are accepted
  // and PLK3 is not, and anything shorter, absent or unrelated is kOtherFile.
  const Case cases[] = {
      {"f.mvr", "MVRf....", kMovraFile, 0},
      {"g.mvr", "MVRg", kMovraFile, 0},
      {"h.mvr", "MVRh....", kMovraFile, 0},
      {"i.dat", "MVRi....", kMovraFile, 0},
      {"beta.mvr", "MVRb....", kOldMovraFile, 1},
      {"two.plk", "PLK2....", kPelkoFile, 0},
      {"four.plk", "PLK4", kPelkoFile, 0},
      {"three.plk", "PLK3....", kOtherFile, 0},
      {"short.mvr", "MVR", kOtherFile, 0},
      {"empty.mvr", "", kOtherFile, 0},
      {"missing.mvr", nullptr, kOtherFile, 0},
      {"picture.bmp", "BM........", kOtherFile, 0},
  };
  for (const Case& c : cases) {
    // A null byte string leaves the file absent, so the missing case tests a path that cannot be
    // read rather than an empty file.
    if (c.bytes) writeFile(folder.file(c.name), c.bytes);
    RecordingBoxes boxes;
    const DetectedType detected = detectFileType(folder.file(c.name), true, boxes);
    EXPECT_EQ(detected.type, c.type) << c.name;
    // embeddedOffset stays 0 for every file that is not a self-playing executable.
    EXPECT_EQ(detected.embeddedOffset, 0u) << c.name;
    ASSERT_EQ(boxes.shown.size(), c.messages) << c.name;
    if (c.messages) {
      EXPECT_EQ(boxes.shown[0].text, kOldMovraFormat);
      EXPECT_EQ(boxes.shown[0].title, "Notice...");
    }
  }
}

TEST(DetectFileType, LooksIntoSelfPlayingExecutablesWhenAsked) {
  TempDir folder;
  const std::string player = folder.file("Movie.EXE");
  // The string block asks for the movie at 3000, and the movie, opening with "MVRi", is placed
  // there.
  writeSelfPlayer(player, {u"/L:3000~~~~"}, 3000, "MVRi and the movie");
  RecordingBoxes boxes;

  const DetectedType inspected = detectFileType(player, true, boxes);
  EXPECT_EQ(inspected.type, kMovraFile);
  EXPECT_EQ(inspected.embeddedOffset, 3000u);
  EXPECT_EQ(inspected.embeddedSwitches, "/L");

  // With the second argument false the executable is not looked into, so the same file is
  // kOtherFile.
  const DetectedType plain = detectFileType(player, false, boxes);
  EXPECT_EQ(plain.type, kOtherFile);
  EXPECT_EQ(plain.embeddedOffset, 0u);

  // A movie offset past the end, or one too large to count, is no movie.
  for (const std::u16string& text : {std::u16string(u"/L:90000"), std::u16string(u"/L:99999999999999999999999")}) {
    // 90000 lies past the file's end and the 23-digit number clamps to the largest value, so both
    // fall back to kOtherFile.
    writeSelfPlayer(player, {text}, 3000, "MVRi");
    EXPECT_EQ(detectFileType(player, true, boxes).type, kOtherFile);
  }
  // A file named .exe that is no executable is examined as it is.
  writeFile(player, "PLK4 not a program");
  const DetectedType unchanged = detectFileType(player, true, boxes);
  EXPECT_EQ(unchanged.type, kPelkoFile);
  EXPECT_EQ(unchanged.embeddedSwitches, "");
  // boxes is shared by every call above, so this also shows that no case in this test raised a
  // notice.
  EXPECT_TRUE(boxes.shown.empty());
}

}  // namespace
}  // namespace frontend
