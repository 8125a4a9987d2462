// The list file editor: opening, the line values, the buttons, closing and
// saving, over a real folder.
#include "frontend/dialogs/model/list_editor.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/frontend/dialogs/model/dialog_fakes.h"

namespace frontend::dialogs {
namespace {

using frontend::testing::AnsweringChoosers;
using frontend::testing::RecordingBoxes;
using frontend::testing::SetFileProbe;
using Lines = std::vector<std::string>;

// Members initialise in declaration order, so path is taken after folder exists and the editor is
// built after both.
struct EditorFixture {
  zet::testing::TempDir folder;
  RecordingBoxes boxes;
  AnsweringChoosers choosers;
  SetFileProbe files;
  std::string path = folder.path().string();
  ListEditor editor{path, boxes, choosers, files};

  // Reads a file back from the temp folder to check what saving wrote.
  std::string read(const std::string& name) const { return zet::testing::readFile(folder.file(name)); }
};

// Every selection opened leaves an untitled, changed list with the first line selected and the
// path plus a slash as base folder. Three names come sorted ignoring case, while the two-name case
// keeps the given order. Thirty numbered frames raise one question: Yes makes one pattern line, No
// keeps all thirty names.
TEST(ListEditorOpening, SelectionsBecomeLines) {
  struct Case {
    const char* selection;
    std::vector<BoxAnswer> answers;
    Lines lines;
    std::size_t questions;
  };
  // Builds frame0001.bmp to frame0030.bmp both as a quoted selection and as a plain list, so the
  // probe can see the series.
  std::string thirty;
  Lines thirtyNames;
  for (int i = 1; i <= 30; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "frame%04d.bmp", i);
    thirty += std::string("\"") + name + "\" ";
    thirtyNames.push_back(name);
  }
  const Case cases[] = {
      {"\"b.avi\" \"a.avi\" \"c.avi\"", {}, {"a.avi", "b.avi", "c.avi"}, 0},
      {"\"B.avi\" \"a.avi\" \"c.avi\"", {}, {"a.avi", "B.avi", "c.avi"}, 0},
      {"\"b.avi\" \"a.avi\"", {}, {"b.avi", "a.avi"}, 0},
      {"clip.avi", {}, {"clip.avi"}, 0},
      {thirty.c_str(), {BoxAnswer::Yes}, {"frame????.bmp*1-30"}, 1},
      {thirty.c_str(), {BoxAnswer::No}, thirtyNames, 1},
  };
  for (const Case& c : cases) {
    EditorFixture f;
    f.files.names.insert(thirtyNames.begin(), thirtyNames.end());
    f.boxes.answers.assign(c.answers.begin(), c.answers.end());
    f.editor.open(c.selection);
    EXPECT_EQ(f.editor.lines(), c.lines) << c.selection;
    EXPECT_EQ(f.boxes.shown.size(), c.questions) << c.selection;
    EXPECT_EQ(f.editor.caption(), "List file editor - Untitled.lst");
    EXPECT_TRUE(f.editor.changed());
    EXPECT_EQ(f.editor.selected(), std::optional<std::size_t>(0));
    EXPECT_EQ(f.editor.baseFolder(), f.path + "/");
  }
}

// No lines and nothing selected, and the caption carries no name at all, unlike the untitled list
// a selection gives.
TEST(ListEditorOpening, EmptySelectionGivesAnEmptyUntitledList) {
  EditorFixture f;
  f.editor.open("");
  EXPECT_TRUE(f.editor.lines().empty());
  EXPECT_EQ(f.editor.caption(), "List file editor");
  EXPECT_FALSE(f.editor.changed());
  EXPECT_FALSE(f.editor.selected());
}

// A list file first in the selection is read whole in place of the other names. Names in the
// list's own folder lose it and others keep theirs; comments, empty lines and a name over 300
// characters stay as they are. The list's folder becomes the base folder, and the freshly read
// list counts as unchanged.
TEST(ListEditorOpening, ListFileIsReadWholeWithNamesInItsFolderMadeBare) {
  EditorFixture f;
  std::filesystem::create_directory(f.folder.file("lists"));
  const std::string listFolder = f.folder.file("lists");
  const std::string longName = "/elsewhere/" + std::string(300, 'x') + ".avi /S2";
  zet::testing::writeFile(f.folder.file("lists/Show.LST"), "# titles\r\n" + listFolder + "/one.avi /E5\r\n\r\n" +
                                                               "/home/ann/s10/two.avi /L3\r\n" + longName + "\r\n");
  f.editor.open("\"lists/Show.LST\" \"other.avi\"");
  EXPECT_EQ(f.editor.lines(), (Lines{"# titles", "one.avi /E5", "", "/home/ann/s10/two.avi /L3", longName}));
  EXPECT_EQ(f.editor.listName(), listFolder + "/Show.LST");
  EXPECT_EQ(f.editor.baseFolder(), listFolder + "/");
  EXPECT_EQ(f.editor.caption(), "List file editor - " + listFolder + "/Show.LST");
  EXPECT_FALSE(f.editor.changed());
}

// A list name that does not open still gives the untitled caption, with no list name kept.
TEST(ListEditorOpening, ListThatDoesNotOpenGivesAnEmptyUntitledList) {
  EditorFixture f;
  f.editor.open("missing.list");
  EXPECT_TRUE(f.editor.lines().empty());
  EXPECT_EQ(f.editor.listName(), "");
  EXPECT_EQ(f.editor.caption(), "List file editor - Untitled.lst");
}

// The boxes are start, end and loops, read from /S, /E and /L in any case but only as trailing
// switch words: the s10 inside a path and the /S3 after a # comment give nothing. Written back
// they come uppercase in S, E, L order, and an empty box removes its switch.
TEST(ListEditorValues, BoxesReadAndWriteTrailingSwitchWordsOnly) {
  struct Case {
    const char* line;
    LineValues shown;
    LineValues typed;
    const char* written;
  };
  const Case cases[] = {
      {"clip.avi /L2", {"", "", "2"}, {"10", "", "2"}, "clip.avi /S10 /L2"},
      {"clip.avi /e20 /s5", {"5", "20", ""}, {"5", "", ""}, "clip.avi /S5"},
      {"/home/ann/s10/clip.avi", {"", "", ""}, {"1", "", ""}, "/home/ann/s10/clip.avi /S1"},
      {"my clip.avi /S3", {"3", "", ""}, {"", "", ""}, "my clip.avi"},
      {"# note /S3", {"", "", ""}, {"", "9", ""}, "# note /S3 /E9"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(lineValues(c.line), c.shown) << c.line;
    EXPECT_EQ(withLineValues(c.line, c.typed), c.written) << c.line;
  }
}

// A value typed into the selected line stays with it after selecting elsewhere and back, and later
// boxes add to the same line. A refused text, such as one with a slash, a leading minus or a
// quote, leaves the line unchanged.
TEST(ListEditorValues, TypingEditsTheSelectedLineInPlace) {
  EditorFixture f;
  f.editor.open("\"a.avi\" \"clip.avi\"");
  f.editor.select(1);
  EXPECT_TRUE(f.editor.setBox(LineValue::Loops, "2"));
  f.editor.select(0);
  f.editor.select(1);
  EXPECT_EQ(f.editor.boxes(), (LineValues{"", "", "2"}));
  EXPECT_TRUE(f.editor.setBox(LineValue::Start, "10"));
  EXPECT_EQ(f.editor.lines()[1], "clip.avi /S10 /L2");
  EXPECT_EQ(f.editor.selected(), std::optional<std::size_t>(1));
  for (const char* refused : {"1 /o", "1/E5", "-3", "\""}) EXPECT_FALSE(f.editor.setBox(LineValue::End, refused));
  EXPECT_EQ(f.editor.lines()[1], "clip.avi /S10 /L2");
  f.editor.select(0);
  EXPECT_EQ(f.editor.boxes(), (LineValues{"", "", ""}));
}

// Moving past either end does nothing, and the selection follows the moved line. Duplicate inserts
// a copy and keeps the selection on the first, so the moveDown after it swaps two equal lines and
// selects 1. Removing the last line selects the new last; removing all leaves none selected, and
// then the buttons do nothing.
TEST(ListEditorButtons, LinesMoveAndSelectionFollows) {
  EditorFixture f;
  f.editor.open("\"a.avi\" \"b.avi\"");
  f.editor.select(1);
  f.editor.moveDown();  // already last
  EXPECT_EQ(f.editor.lines(), (Lines{"a.avi", "b.avi"}));
  f.editor.moveUp();
  EXPECT_EQ(f.editor.lines(), (Lines{"b.avi", "a.avi"}));
  EXPECT_EQ(f.editor.selected(), std::optional<std::size_t>(0));
  f.editor.moveUp();  // already first
  f.editor.duplicate();
  EXPECT_EQ(f.editor.lines(), (Lines{"b.avi", "b.avi", "a.avi"}));
  f.editor.moveDown();
  EXPECT_EQ(f.editor.lines(), (Lines{"b.avi", "b.avi", "a.avi"}));
  EXPECT_EQ(f.editor.selected(), std::optional<std::size_t>(1));
  f.editor.select(2);
  f.editor.remove();
  EXPECT_EQ(f.editor.lines(), (Lines{"b.avi", "b.avi"}));
  EXPECT_EQ(f.editor.selected(), std::optional<std::size_t>(1));
  f.editor.select(0);
  f.editor.remove();
  f.editor.remove();
  EXPECT_TRUE(f.editor.lines().empty());
  EXPECT_FALSE(f.editor.selected());
  f.editor.remove();  // nothing selected: nothing happens
  f.editor.duplicate();
  EXPECT_TRUE(f.editor.lines().empty());
}

// Added names are sorted ignoring case and the series of shot1.tga becomes one pattern on Yes; the
// chooser is called with filter 1.
TEST(ListEditorButtons, AddSortsAndOffersSequences) {
  EditorFixture f;
  f.editor.open("");
  f.choosers.answer = "\"z.avi\" \"Y.avi\" \"shot1.tga\"";
  f.files.names = {"shot1.tga", "shot2.tga"};
  f.boxes.answers = {BoxAnswer::Yes};
  f.editor.add();
  ASSERT_EQ(f.choosers.calls.size(), 1u);
  EXPECT_EQ(f.choosers.calls[0].kindOrFilter, 1);
  EXPECT_EQ(f.choosers.calls[0].title, "Choose the files to add...");
  EXPECT_EQ(f.editor.lines(), (Lines{"shot?.tga*1-2", "Y.avi", "z.avi"}));
  EXPECT_TRUE(f.editor.changed());
}

// No answer is set at the add, so the chooser is cancelled and nothing is added. The relative
// answer mine.lst is saved under the path; relative lines get the base folder in front, each line
// ends in \r\n, and afterwards the list is unchanged and the caption shows the full name.
TEST(ListEditorSaving, NewListInPathGetsFullNamesAndOnlyRelativeOnesArePrefixed) {
  EditorFixture f;
  f.editor.open("\"a.avi\" \"b.avi\"");
  f.editor.select(1);
  f.editor.setBox(LineValue::Loops, "2");
  f.editor.add();  // cancelled: nothing added
  f.choosers.answer = "mine.lst";
  ASSERT_TRUE(f.editor.saveAs());
  EXPECT_EQ(f.choosers.calls.back().proposed, f.path + "/untitled");
  EXPECT_EQ(f.choosers.calls.back().kindOrFilter, 2);
  EXPECT_EQ(f.choosers.calls.back().title, "Choose the output list filename...");
  const std::string base = f.path + "/";
  EXPECT_EQ(f.read("mine.lst"), base + "a.avi\r\n" + base + "b.avi /L2\r\n");
  EXPECT_FALSE(f.editor.changed());
  EXPECT_EQ(f.editor.caption(), "List file editor - " + f.path + "/mine.lst");
}

// The file's \n line ends come back as \r\n; only the relative name gets the folder in front.
TEST(ListEditorSaving, CommentsEmptyLinesAndFullNamesAreWrittenAsTheyStand) {
  EditorFixture f;
  zet::testing::writeFile(f.folder.file("in.lst"), "# c\n\n/abs/x.avi /S1\nrel.avi\n");
  f.editor.open("in.lst");
  f.choosers.answer = f.folder.file("out.lst");
  ASSERT_TRUE(f.editor.saveAs());
  EXPECT_EQ(f.read("out.lst"), "# c\r\n\r\n/abs/x.avi /S1\r\n" + f.path + "/rel.avi\r\n");
}

// A write into a folder that does not exist fails with a box and leaves the list marked changed. A
// line of over 4100 characters is refused with a box starting with its line number, and the file
// keeps its old \n text, so nothing was written.
TEST(ListEditorSaving, OverlongLineAndFailedWriteAreReportedAndKeepTheChanges) {
  EditorFixture f;
  f.editor.open("a.avi");
  f.editor.duplicate();
  f.editor.select(1);
  f.choosers.answer = f.folder.file("missing/folder/out.lst");
  EXPECT_FALSE(f.editor.saveAs());
  EXPECT_TRUE(f.editor.changed());
  ASSERT_EQ(f.boxes.shown.size(), 1u);
  EXPECT_NE(f.boxes.shown[0].text.find("could not be written"), std::string::npos);

  EditorFixture g;
  zet::testing::writeFile(g.folder.file("long.lst"), "ok.avi\n" + std::string(4100, 'n') + ".avi\n");
  g.editor.open("long.lst");
  g.choosers.answer = g.folder.file("long.lst");
  EXPECT_FALSE(g.editor.saveAs());
  ASSERT_EQ(g.boxes.shown.size(), 1u);
  EXPECT_EQ(g.boxes.shown[0].text.rfind("Line 2 ", 0), 0u);
  EXPECT_EQ(g.read("long.lst"), "ok.avi\n" + std::string(4100, 'n') + ".avi\n");
}

// An unchanged list closes without asking. Otherwise No closes without saving, Cancel stays open,
// and Yes closes only when the name chooser is answered and the list is saved.
TEST(ListEditorClosing, SaveQuestionDecides) {
  struct Case {
    bool change;
    std::vector<BoxAnswer> answers;
    std::optional<std::string> name;
    bool closes;
    bool written;
  };
  const Case cases[] = {
      {false, {}, std::nullopt, true, false},
      {true, {BoxAnswer::No}, std::nullopt, true, false},
      {true, {BoxAnswer::Cancel}, std::nullopt, false, false},
      {true, {BoxAnswer::Yes}, std::nullopt, false, false},  // the name dialog cancelled
      {true, {BoxAnswer::Yes}, "saved.lst", true, true},
  };
  for (const Case& c : cases) {
    EditorFixture f;
    f.editor.open(c.change ? "a.avi" : "");
    f.boxes.answers.assign(c.answers.begin(), c.answers.end());
    f.choosers.answer = c.name;
    EXPECT_EQ(f.editor.close(), c.closes);
    EXPECT_EQ(std::filesystem::exists(f.folder.file("saved.lst")), c.written);
    if (!c.change) continue;
    ASSERT_FALSE(f.boxes.shown.empty());
    EXPECT_EQ(f.boxes.shown[0].text, "You have changed this list file, would you like to save it?");
    EXPECT_EQ(f.boxes.shown[0].title, "Save?");
    EXPECT_EQ(f.boxes.shown[0].kind, BoxKind::QuestionYesNoCancel);
  }
}

}  // namespace
}  // namespace frontend::dialogs
