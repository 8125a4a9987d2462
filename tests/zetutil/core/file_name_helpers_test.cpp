/*
 * Exercises the C-style file-name helpers from zetutil.h, which rewrite a caller's 256-byte name
 * buffer in place or answer questions about names and files. Plain tests feed fixed texts.
 * FileNameTest runs each test inside a fresh temporary current directory, so relative names
 * resolve against here_. It also sends every message box the library raises to a
 * RecordingPresenter, whose Yes or No the test sets beforehand. SetUp installs both and TearDown
 * undoes them, so neither leaks into other tests.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "zetutil/core/message_presenter.h"
#include "platform/file.h"
#include "tests/support/temp_dir.h"
#include "zetutil.h"

namespace {

using zet::testing::TempDir;
using zet::testing::writeFile;

// The callers' name buffers: exactly 256 bytes, so the sanitizers catch a
// write past them.
std::vector<char> pathBuffer(const std::string& text) {
  // Filling with 'x' means the bytes after the terminator are never zero, so a helper reading past
  // the name sees garbage, not a lucky terminator.
  std::vector<char> buffer(256, 'x');
  EXPECT_LT(text.size(), buffer.size());
  text.copy(buffer.data(), buffer.size() - 1);
  buffer[std::min(text.size(), buffer.size() - 1)] = '\0';
  return buffer;
}

TEST(FileNameTextTest, AddsASeparatorUnlessTheFolderPartIsEnded) {
  struct Case {
    const char* path;
    const char* result;
  };
  // Spaces around the name are trimmed, a name already ending in '/', '\\' or ':' keeps its
  // ending, and a blank name stays empty instead of becoming "/".
  const Case cases[] = {
      {"  /tmp  ", "/tmp/"}, {"/tmp/", "/tmp/"}, {"c:", "c:"},         {"dir\\", "dir\\"},
      {"", ""},              {"   ", ""},        {"caf\xc3\xa9", "caf\xc3\xa9/"},
  };
  for (const Case& c : cases) {
    std::vector<char> buffer = pathBuffer(c.path);
    EXPECT_STREQ(AddBackslash(buffer.data()), c.result) << c.path;
  }
}

TEST(FileNameTextTest, AFullPathBufferGetsNoSeparator) {
  // 254 bytes plus '/' is 255, which still leaves the 256th byte for the terminator; from 255
  // bytes on there is no room, and the name stays as it was.
  std::vector<char> nearlyFull = pathBuffer(std::string(254, 'n'));
  AddBackslash(nearlyFull.data());
  EXPECT_EQ(std::string(nearlyFull.data()), std::string(254, 'n') + "/");
  std::vector<char> full = pathBuffer(std::string(255, 'n'));
  AddBackslash(full.data());
  EXPECT_EQ(std::string(full.data()), std::string(255, 'n'));
}

TEST(FileNameTextTest, FindsTheExtensionOfTheLastPart) {
  struct Case {
    const char* name;
    int position;  // -1: none
  };
  // The position is the byte offset of the last dot after the last '/', '\\' or ':'. A dot in a
  // folder part never counts, but a leading dot does; in the last case "/clips/", 3 letters and 2
  // escaped bytes give 12.
  const Case cases[] = {
      {"/dir.x/file", -1}, {"c:/dir.x/file", -1}, {"c:\\dir.x\\file", -1}, {"a.b.c", 3}, {".cfg", 0},
      {"", -1},            {"file", -1},          {"x.y:z", -1},           {"dir/", -1}, {"name.", 4},
      {"c:a.b", 3},        {"/clips/caf\xc3\xa9.avi", 12},
  };
  for (const Case& c : cases) {
    const char* extension = HasExtension(c.name);
    if (c.position < 0) {
      EXPECT_EQ(extension, nullptr) << c.name;
    } else {
      EXPECT_EQ(extension, c.name + c.position) << c.name;
    }
  }
}

TEST(FileNameTextTest, BuildsTemporaryNamesFromTheNibblesOfANumber) {
  struct Case {
    const char* directory;
    const char* prefix;
    uint32_t number;
    const char* name;
  };
  // After the prefix, cut to 8 characters, name position i holds 'A' plus nibble i counted from
  // the low end. For 0x1234 after "ZT", positions 2 to 7 take nibbles 2, 1, 0, 0, 0, 0, giving
  // "CBAAAA".
  const Case cases[] = {
      {"/tmp/", "ZT", 0x1234, "/tmp/ZTCBAAAA.AAA"},
      {"", "", 0, "AAAAAAAA.AAA"},
      {"", "ZT", 0xFEDCBA98u, "ZTKLMNOP.AAA"},
      {"d/", "LONGPREFIX", 0xFFFFFFFFu, "d/LONGPREF.AAA"},
      {"d/", "EIGHTCHR", 0, "d/EIGHTCHR.AAA"},
  };
  for (const Case& c : cases) {
    std::vector<char> out = pathBuffer("");
    EXPECT_STREQ(GetTempName(out.data(), c.directory, c.prefix, c.number), c.name);
  }
}

TEST(FileNameTextTest, LeavesTheTemporaryNameEmptyWhenTheDirectoryIsTooLong) {
  // A 243-byte folder plus the 12-byte name is 255 bytes, the most that fits with a terminator;
  // one byte more and the output is left empty.
  const std::string fits = "/" + std::string(242, 'd');
  std::vector<char> out = pathBuffer("");
  GetTempName(out.data(), fits.c_str(), "ZT", 0);
  EXPECT_EQ(std::string(out.data()), fits + "ZTAAAAAA.AAA");
  const std::string tooLong = fits + "d";
  GetTempName(out.data(), tooLong.c_str(), "ZT", 0);
  EXPECT_STREQ(out.data(), "");
}

// Records each box instead of showing it: Ok-only boxes become messages answered Ok, every other
// box a question answered from answer.
class RecordingPresenter final : public zet::MessagePresenter {
 public:
  struct Message {
    std::string text;
    std::string caption;
    zet::MessageIcon icon;
  };
  struct Question {
    std::string text;
    std::string caption;
    bool noIsDefault;
  };

  zet::MessageAnswer present(const zet::MessageBox& box) override {
    if (box.buttons == zet::MessageButtons::Ok) {
      messages.push_back({box.text, box.caption, box.icon});
      return zet::MessageAnswer::Ok;
    }
    // noIsDefault is whether zet::defaultAnswer gives No for this box.
    questions.push_back({box.text, box.caption, zet::defaultAnswer(box) == zet::MessageAnswer::No});
    return answer ? zet::MessageAnswer::Yes : zet::MessageAnswer::No;
  }

  std::vector<Message> messages;
  std::vector<Question> questions;
  bool answer = false;
};

// Works in a fresh current directory and answers the library's questions.
class FileNameTest : public ::testing::Test {
 protected:
  // Members start in declaration order, so the old directory is read before anything changes, and
  // temp_ exists before here_ takes its path.
  FileNameTest() : previousDirectory_(platform::currentDirectory()), here_(temp_.path().string()) {}

  void SetUp() override {
    ASSERT_TRUE(platform::setCurrentDirectory(here_.c_str()));
    zet::setMessagePresenter(&presenter_);
  }
  void TearDown() override {
    // The presenter is unhooked before presenter_ dies with the fixture, and the old directory is
    // restored so later tests do not start inside this one's folder.
    zet::setMessagePresenter(nullptr);
    platform::setCurrentDirectory(previousDirectory_.c_str());
  }

  std::string makeFile(const std::string& name, const std::string& bytes = "data") {
    std::filesystem::create_directories(std::filesystem::path(temp_.file(name)).parent_path());
    writeFile(temp_.file(name), bytes);
    return temp_.file(name);
  }
  std::string makeFolder(const std::string& name) {
    std::filesystem::create_directories(temp_.file(name));
    return temp_.file(name);
  }

  std::string previousDirectory_;
  TempDir temp_;
  std::string here_;
  RecordingPresenter presenter_;
};

TEST_F(FileNameTest, ExpandsNamesToFullPaths) {
  struct Case {
    std::string name;
    std::string full;
  };
  // Relative names join the current directory, "." and ".." are resolved, '\\' becomes '/',
  // doubled and trailing separators go, and an empty name gives the current directory itself.
  const Case cases[] = {
      {"clips/a.avi", here_ + "/clips/a.avi"},
      {"a/../b", here_ + "/b"},
      {"./x", here_ + "/x"},
      {"", here_},
      {"dir\\file", here_ + "/dir/file"},
      {"/abs//p/", "/abs/p"},
  };
  for (const Case& c : cases) {
    std::vector<char> buffer = pathBuffer(c.name);
    ExpandFileName(buffer.data());
    EXPECT_EQ(std::string(buffer.data()), c.full) << c.name;
  }
}

TEST_F(FileNameTest, LeavesANameWhoseFullPathDoesNotFitUnchanged) {
  // The length makes here_ + "/" + name exactly 255 bytes; one byte more leaves no room for the
  // terminator and the name comes back untouched.
  const std::string fits(255 - here_.size() - 1, 'n');
  std::vector<char> buffer = pathBuffer(fits);
  ExpandFileName(buffer.data());
  EXPECT_EQ(std::string(buffer.data()), here_ + "/" + fits);

  const std::string tooLong = fits + "n";
  buffer = pathBuffer(tooLong);
  ExpandFileName(buffer.data());
  EXPECT_EQ(std::string(buffer.data()), tooLong);
  EXPECT_EQ(GetDrive(buffer.data()), 'N');
}

TEST_F(FileNameTest, TheDriveOfAFullLinuxPathIsTheRoot) {
  std::vector<char> buffer = pathBuffer("clip.avi");
  EXPECT_EQ(GetDrive(buffer.data()), '/');
  EXPECT_EQ(std::string(buffer.data()), here_ + "/clip.avi");
}

TEST_F(FileNameTest, TestsForDirectoriesAndNormalisesTheName) {
  makeFolder("sub");
  makeFile("file.txt");
  struct Case {
    std::string name;
    int32_t isDirectory;
    std::string normalised;
  };
  // The buffer ends as the full path without spaces or a trailing separator, even for a missing
  // name; an empty name is the current directory, a folder.
  const Case cases[] = {
      {"sub", 1, here_ + "/sub"},        {" sub/ ", 1, here_ + "/sub"},  {"sub\\", 1, here_ + "/sub"},
      {"file.txt", 0, here_ + "/file.txt"}, {"missing", 0, here_ + "/missing"}, {"", 1, here_},
      {"/", 1, "/"},
  };
  for (const Case& c : cases) {
    std::vector<char> buffer = pathBuffer(c.name);
    EXPECT_EQ(IsDirectory(buffer.data(), 0), c.isDirectory) << c.name;
    EXPECT_EQ(std::string(buffer.data()), c.normalised) << c.name;
    EXPECT_EQ(platform::currentDirectory(), here_) << c.name;
  }
}

TEST_F(FileNameTest, StayingMovesTheProcessIntoTheDirectoryFound) {
  makeFolder("sub");
  makeFile("file.txt");
  std::vector<char> file = pathBuffer("file.txt");
  // A file gives 0 and leaves the current directory alone; only a folder found moves the process
  // into it.
  EXPECT_EQ(IsDirectory(file.data(), 1), 0);
  EXPECT_EQ(platform::currentDirectory(), here_);
  std::vector<char> folder = pathBuffer("sub");
  EXPECT_EQ(IsDirectory(folder.data(), 1), 1);
  EXPECT_EQ(platform::currentDirectory(), here_ + "/sub");
}

TEST_F(FileNameTest, ADirectoryNameThatDoesNotFitIsNoDirectory) {
  // here_ + "/" + name comes to 256 bytes, one too many, so even an existing folder reads as none,
  // the buffer keeps the name and the directory does not move.
  const std::string tooLong(255 - here_.size(), 'n');
  makeFolder(tooLong);
  std::vector<char> buffer = pathBuffer(tooLong);
  EXPECT_EQ(IsDirectory(buffer.data(), 1), 0);
  EXPECT_EQ(std::string(buffer.data()), tooLong);
  EXPECT_EQ(platform::currentDirectory(), here_);
}

TEST_F(FileNameTest, RebuildsPathsFromTheChosenPieces) {
  makeFile("clips/a.avi");
  makeFile("clips/.cfg");
  struct Case {
    std::string path;
    std::array<uint8_t, 4> pieces;  // drive, directory, name, extension
    std::string result;
  };
  // The drive piece adds nothing visible here, the directory piece brings the leading root and a
  // trailing '/', and ".cfg" counts as an extension with an empty name.
  const Case cases[] = {
      {"clips/a.avi", {1, 1, 0, 0}, here_ + "/clips/"},
      {"clips\\a.avi", {1, 1, 0, 0}, here_ + "/clips/"},
      {"clips/a.avi", {1, 1, 1, 1}, here_ + "/clips/a.avi"},
      {" clips/a.avi ", {0, 0, 1, 1}, "a.avi"},
      {"clips/a.avi", {0, 0, 1, 0}, "a"},
      {"clips/a.avi", {0, 0, 0, 1}, ".avi"},
      {"clips/a.avi", {1, 0, 0, 0}, ""},
      {"clips/.cfg", {0, 0, 1, 1}, ".cfg"},
      {"clips/.cfg", {0, 0, 1, 0}, ""},
      {"x.tar.gz", {0, 0, 1, 1}, "x.tar.gz"},
      {"x.tar.gz", {0, 0, 0, 1}, ".gz"},
      // A folder never contributes a name or an extension.
      {"clips", {0, 1, 1, 1}, here_ + "/clips/"},
      {"clips/", {1, 1, 1, 1}, here_ + "/clips/"},
      {"/", {1, 1, 1, 1}, "/"},
      {"   ", {1, 1, 1, 1}, ""},
  };
  for (const Case& c : cases) {
    std::vector<char> buffer = pathBuffer(c.path);
    GetFilePieces(buffer.data(), c.pieces[0], c.pieces[1], c.pieces[2], c.pieces[3]);
    EXPECT_EQ(std::string(buffer.data()), c.result) << c.path;
    EXPECT_EQ(platform::currentDirectory(), here_) << c.path;
  }
}

TEST_F(FileNameTest, RefusesAnInputNameAsOutputName) {
  const std::string input = makeFile("a.avi");
  makeFolder("sub");
  ASSERT_EQ(link(input.c_str(), temp_.file("hard.avi").c_str()), 0);
  ASSERT_EQ(symlink(input.c_str(), temp_.file("soft.avi").c_str()), 0);
  // Each pair names one file through a relative form, "..", the absolute path, a hard link or a
  // symbolic link, so files are compared rather than texts.
  const char* sameNames[][2] = {
      {"a.avi", "a.avi"},       {"a.avi", "./a.avi"}, {"sub/../a.avi", "a.avi"},
      {"a.avi", input.c_str()}, {"a.avi", "hard.avi"}, {"soft.avi", "a.avi"},
  };
  for (const auto& names : sameNames) {
    presenter_.messages.clear();
    EXPECT_EQ(CheckForDup(names[0], names[1]), 0) << names[0] << " " << names[1];
    ASSERT_EQ(presenter_.messages.size(), 1u);
    EXPECT_EQ(presenter_.messages[0].text, "Output filename must be different than the input filename.");
    EXPECT_EQ(presenter_.messages[0].caption, "");
    EXPECT_EQ(presenter_.messages[0].icon, zet::MessageIcon::Stop);
  }
}

TEST_F(FileNameTest, NamesThatDifferOnlyInCaseAreDifferentFiles) {
  makeFile("a.avi");
  makeFile("A.avi");
  // Names differing only in case are distinct files here, and two names that do not exist yet are
  // never a duplicate.
  const char* differentNames[][2] = {{"a.avi", "A.avi"}, {"a.avi", "b.avi"}, {"new1.avi", "new2.avi"}};
  for (const auto& names : differentNames) {
    EXPECT_EQ(CheckForDup(names[0], names[1]), 1) << names[0] << " " << names[1];
  }
  EXPECT_TRUE(presenter_.messages.empty());
}

TEST_F(FileNameTest, OverwritesAMissingFileWithoutAsking) {
  EXPECT_EQ(overwrite("missing.avi", 0), 1);
  EXPECT_EQ(overwrite("missing.avi", 1), 1);
  EXPECT_TRUE(presenter_.questions.empty());
}

TEST_F(FileNameTest, AsksBeforeOverwritingAnExistingFile) {
  const std::string name = makeFile("out.avi");
  // Both dialog modes ask through the presenter, and the result follows the answer: Yes gives 1,
  // No gives 0.
  for (const int32_t useDialog : {0, 1}) {
    for (const bool answer : {true, false}) {
      presenter_.questions.clear();
      presenter_.answer = answer;
      EXPECT_EQ(overwrite("out.avi", useDialog), answer ? 1 : 0);
      ASSERT_EQ(presenter_.questions.size(), 1u);
      EXPECT_EQ(presenter_.questions[0].text, "File out.avi exists, overwrite?");
      EXPECT_TRUE(presenter_.questions[0].noIsDefault);
    }
  }
}

TEST_F(FileNameTest, AsksAboutAFileThatCannotBeRead) {
  const std::string name = makeFile("locked.avi");
  // A file with no permissions and a symbolic link to nothing both still count as existing, so
  // each raises a question, answered No here.
  std::filesystem::permissions(name, std::filesystem::perms::none);
  ASSERT_EQ(symlink("nowhere", temp_.file("dangling.avi").c_str()), 0);
  presenter_.answer = false;
  EXPECT_EQ(overwrite(name.c_str(), 0), 0);
  EXPECT_EQ(overwrite("dangling.avi", 0), 0);
  EXPECT_EQ(presenter_.questions.size(), 2u);
}

TEST_F(FileNameTest, MeasuresFiles) {
  makeFile("some.bin", std::string(1234, 'b'));
  makeFile("empty.bin", "");
  EXPECT_EQ(zetfilesize("some.bin"), 1234u);
  EXPECT_EQ(zetfilesize("empty.bin"), 0u);
  EXPECT_EQ(zetfilesize("missing.bin"), 0u);
}

}  // namespace
