// The file list's folders, the name box's text, and what "&Play" does with
// a typed text.
#include "frontend/model/folder_browser.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "frontend/model/file_filters.h"
#include "tests/support/temp_dir.h"

namespace frontend {
namespace {

using Strings = std::vector<std::string>;

class FolderBrowser : public ::testing::Test {
 protected:
  // Every test sees three folders, one dot-named, and five one-byte files, one dot-named.
  FolderBrowser() {
    std::filesystem::create_directories(dir_.file("Shots"));
    std::filesystem::create_directories(dir_.file("audio"));
    std::filesystem::create_directories(dir_.file(".cache"));
    for (const char* name : {"b.mvr", "A.MVR", "pic.bmp", ".hidden.mvr", "notes.txt"}) {
      zet::testing::writeFile(dir_.file(name), "x");
    }
  }
  std::string folder() const { return dir_.path().string(); }

  zet::testing::TempDir dir_;
};

TEST_F(FolderBrowser, ListsFoldersAndMatchingFilesSortedWithoutCase) {
  const FolderEntries movra = listFolder(folder(), mainFilters()[3].pattern);
  // Dot-named entries are left out and the sort ignores case, so "audio" comes before "Shots" and
  // "A.MVR" before "b.mvr".
  EXPECT_EQ(movra.folders, (Strings{"audio", "Shots"}));
  EXPECT_EQ(movra.files, (Strings{"A.MVR", "b.mvr"}));
  // Under the all-files filter .hidden.mvr is still absent, so hiding dot names does not depend on
  // the pattern.
  EXPECT_EQ(listFolder(folder(), mainFilters()[5].pattern).files, (Strings{"A.MVR", "b.mvr", "notes.txt", "pic.bmp"}));
  // A folder that does not exist gives an empty list instead of an error.
  EXPECT_TRUE(listFolder(folder() + "/missing", "*.*").files.empty());
}

TEST_F(FolderBrowser, FolderPathsInNormalForm) {
  EXPECT_EQ(folderPath(folder(), "Shots"), folder() + "/Shots");
  // A trailing slash on either side and a ".." step are resolved to the plain form.
  EXPECT_EQ(folderPath(folder() + "/", "Shots/../audio/"), folder() + "/audio");
  EXPECT_EQ(parentFolder(folder() + "/Shots"), folder());
  // The root is its own parent.
  EXPECT_EQ(parentFolder("/"), "/");
  // An absolute second argument replaces the base, and its trailing slash is dropped.
  EXPECT_EQ(folderPath(folder(), "/tmp/"), "/tmp");
  // A folder stored relative to where the program started becomes absolute.
  EXPECT_EQ(folderPath("some/where", "."), std::filesystem::current_path().string() + "/some/where");
}

TEST(NameBoxText, OneNameBareSeveralQuotedAndNothingPastTheBoxSize) {
  EXPECT_EQ(nameBoxText({"my clip.mvr"}), "my clip.mvr");
  EXPECT_EQ(nameBoxText({"a.mvr", "b c.plk"}), "\"a.mvr\" \"b c.plk\"");
  EXPECT_EQ(nameBoxText({}), "");
  // longName is 8 bytes short of kSelectionBytes; after "a.mvr" with its quotes and blank (8
  // bytes) its quoted form no longer fits, so it is skipped while the later "b.mvr" still goes in.
  const std::string longName(kSelectionBytes - 8, 'n');
  EXPECT_EQ(nameBoxText({"a.mvr", longName, "b.mvr"}), "\"a.mvr\" \"b.mvr\"");
  // Placed first, the quoted long name fits at size + 2, and the following "a.mvr" would pass the
  // limit, so it is dropped.
  EXPECT_EQ(nameBoxText({longName, "a.mvr"}).size(), longName.size() + 2);
}

TEST(NameBoxText, TypedTextIsCutOnACharacterBoundary) {
  const std::string fits(kSelectionBytes, 'a');
  // A text of exactly kSelectionBytes bytes is kept whole, so the limit is inclusive.
  EXPECT_EQ(limitedNameBoxText(fits), fits);
  // A two-byte character that would straddle the limit goes whole.
  const std::string straddling = std::string(kSelectionBytes - 1, 'a') + "\xC3\xA9";
  // kSelectionBytes - 1 plus two bytes is one over, and cutting after the first byte would leave
  // half a UTF-8 sequence.
  EXPECT_EQ(limitedNameBoxText(straddling), std::string(kSelectionBytes - 1, 'a'));
}

TEST_F(FolderBrowser, AcceptingTheNameBox) {
  using Kind = NameBoxAction::Kind;
  struct Case {
    std::string text;
    Kind kind;
    std::string value;
  };
  // Blank text does nothing; a folder name, plain or after "..", is entered by its normalized
  // absolute path; existing files, relative, absolute or several quoted, play with an empty value;
  // the first name not found is reported as typed.
  const Case cases[] = {
      {"", Kind::Nothing, ""},
      {"   ", Kind::Nothing, ""},
      {"Shots", Kind::EnterFolder, folder() + "/Shots"},
      {"Shots/..", Kind::EnterFolder, folder()},
      {"b.mvr", Kind::Play, ""},
      {folder() + "/pic.bmp", Kind::Play, ""},
      {"\"b.mvr\" \"A.MVR\"", Kind::Play, ""},
      {"gone.mvr", Kind::NotFound, "gone.mvr"},
      // Names are taken as they stand: the case must match on Linux.
      {"B.MVR", Kind::NotFound, "B.MVR"},
      {"\"b.mvr\" \"gone.plk\"", Kind::NotFound, "gone.plk"},
  };
  for (const Case& c : cases) {
    // Names are resolved against folder(), the fixture's temporary directory.
    const NameBoxAction action = acceptNameBox(folder(), c.text);
    EXPECT_EQ(action.kind, c.kind) << c.text;
    EXPECT_EQ(action.value, c.value) << c.text;
  }
}

}  // namespace
}  // namespace frontend
