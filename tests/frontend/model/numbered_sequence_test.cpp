// The two sequence detectors: real files in a temporary folder for the
// common cases, a set of names for long numbers.
#include "frontend/model/numbered_sequence.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "tests/frontend/model/fake_services.h"
#include "tests/support/temp_dir.h"

namespace frontend {
namespace {

using testing::RecordingBoxes;
using testing::SetFileProbe;
using zet::testing::TempDir;
using zet::testing::writeFile;

// Formats one integer into a name; snprintf cuts at the 64-byte buffer instead of overflowing it.
std::string numbered(const char* format, int number) {
  char name[64];
  std::snprintf(name, sizeof name, format, number);
  return name;
}

// Rebuilds the exact question so the whole message is compared; the range it shows is that of the
// varying digit, not of the full numbers.
std::string question(const std::string& name, const char* first, const char* last) {
  return "File, \"" + name + "\", appears to be part of a sequence of files (" + first + " to " + last +
         ").\nDo you want to treat the sequence as a single animation?";
}

TEST(DetectSequence, OffersTheRunOfNumberedFiles) {
  TempDir folder;
  // Nine files, shot0120 to shot0128, differ only in the last digit; frame7.bmp stands alone.
  for (int number = 120; number <= 128; ++number) writeFile(folder.file(numbered("shot%04i.tga", number)), "x");
  writeFile(folder.file("frame7.bmp"), "x");
  const FolderFileProbe files(folder.path().string());

  RecordingBoxes boxes;
  boxes.answers = {BoxAnswer::Yes};
  // The result is the name with the varying digit as '?', then '*' and the range of that digit.
  EXPECT_EQ(detectSequence("shot0120.tga", files, boxes), "shot012?.tga*0-8");
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0].text, question("shot0120.tga", "0", "8"));
  EXPECT_EQ(boxes.shown[0].title, "Treat as sequence?");
  EXPECT_EQ(boxes.shown[0].kind, BoxKind::QuestionYesNo);

  RecordingBoxes declined;
  declined.answers = {BoxAnswer::No};
  // Declining still asks the same question, from any member of the run, but returns nothing.
  EXPECT_EQ(detectSequence("shot0124.tga", files, declined), std::nullopt);
  EXPECT_EQ(declined.texts(), std::vector<std::string>{question("shot0124.tga", "0", "8")});

  RecordingBoxes lone;
  EXPECT_EQ(detectSequence("frame7.bmp", files, lone), std::nullopt);
  // A number with no neighbours, or a name without digits, raises no question.
  EXPECT_EQ(detectSequence("clip.avi", files, lone), std::nullopt);
  EXPECT_TRUE(lone.shown.empty());
}

TEST(DetectSequence, CountsFolderDigitsWithoutOverflow) {
  struct Case {
    const char* what;
    std::string name;
    std::vector<std::string> others;
    std::string result;
    const char* first;
    const char* last;
  };
  std::vector<std::string> dated;
  std::vector<std::string> long_;
  // 121 to 128 are listed here and the selected 0120 name is added in the loop below, making nine
  // members.
  for (int number = 121; number <= 128; ++number) {
    dated.push_back(numbered("2026-12-13/shot%04i.tga", number));
    long_.push_back(numbered("20261213/20261213/shot%04i.tga", number));
  }
  std::vector<std::string> folders;
  for (int number = 0; number <= 9; ++number) folders.push_back(numbered("d%i/f00000000000000000.bmp", number));
  const Case cases[] = {
      // Ten names for one varying digit among 18: probing stops at 9 instead
      // of going round the same ten names up to 10^18.
      {"one digit of many", "d3/f00000000000000000.bmp", folders, "d?/f00000000000000000.bmp*0-9", "0", "9"},
      {"dated folder", "2026-12-13/shot0120.tga", dated, "2026-12-13/shot012?.tga*0-8", "0", "8"},
      // 20 digits: the leftmost two stay as they are.
      {"twenty digits", "20261213/20261213/shot0120.tga", long_, "20261213/20261213/shot012?.tga*0-8", "0", "8"},
      // No run over every digit: the folder's number varies alone.
      {"fewer digits", "take2/frame7.bmp", {"take1/frame7.bmp", "take3/frame7.bmp"}, "take?/frame7.bmp*1-3", "1", "3"},
  };
  for (const Case& c : cases) {
    SetFileProbe files;
    // The probe is filled with the selected name and its neighbours, so no file is touched on
    // disk.
    files.names.insert(c.name);
    files.names.insert(c.others.begin(), c.others.end());
    RecordingBoxes boxes;
    boxes.answers = {BoxAnswer::Yes};
    EXPECT_EQ(detectSequence(c.name, files, boxes), c.result) << c.what;
    // Each case asks exactly once, with the range of the single digit that varies.
    EXPECT_EQ(boxes.texts(), std::vector<std::string>{question(c.name, c.first, c.last)}) << c.what;
  }
}

TEST(DetectListSequence, MarksTheSelectedMembersOfTheRun) {
  SetFileProbe files;
  // f08 to f12 exist; f13 in the selection does not.
  for (int number = 8; number <= 12; ++number) files.names.insert(numbered("f%02i.bmp", number));
  const std::vector<std::string> selection{"f09.bmp", "other.bmp", "f12.bmp", "f13.bmp"};

  RecordingBoxes boxes;
  boxes.answers = {BoxAnswer::Yes};
  const ListSequence accepted = detectListSequence("f10.bmp", selection, files, boxes);
  EXPECT_TRUE(accepted.asked);
  EXPECT_TRUE(accepted.accepted);
  EXPECT_EQ(accepted.entry, "f??.bmp*8-12");
  // members holds the selection positions inside the run: f09 at 0 and f12 at 2; other.bmp has no
  // number and f13 lies past the run's end.
  EXPECT_EQ(accepted.members, (std::vector<std::size_t>{0, 2}));
  EXPECT_EQ(boxes.texts(), std::vector<std::string>{question("f10.bmp", "8", "12")});

  RecordingBoxes declined;
  // With no answer queued the box is declined: the entry stays the plain name, yet members is
  // still filled.
  const ListSequence kept = detectListSequence("f10.bmp", selection, files, declined);
  EXPECT_FALSE(kept.accepted);
  EXPECT_EQ(kept.entry, "f10.bmp");
  EXPECT_EQ(kept.members, (std::vector<std::size_t>{0, 2}));

  // Padded to at least the width: 99 runs on into 100.
  files.names = {"s98.tga", "s99.tga", "s100.tga"};
  RecordingBoxes grows;
  grows.answers = {BoxAnswer::Yes};
  // The entry keeps the two '?' of the chosen name while its range ends at 100.
  EXPECT_EQ(detectListSequence("s98.tga", {}, files, grows).entry, "s??.tga*98-100");

  RecordingBoxes none;
  // alone7.bmp has no neighbour and nodigits.bmp no number, so asked stays false and no box is
  // shown.
  EXPECT_FALSE(detectListSequence("alone7.bmp", {}, files, none).asked);
  EXPECT_FALSE(detectListSequence("nodigits.bmp", {}, files, none).asked);
  EXPECT_TRUE(none.shown.empty());
}

}  // namespace
}  // namespace frontend
