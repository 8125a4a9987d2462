/*
 * Exercises the file-system helpers of platform/file.h on a fresh temporary folder per test. It
 * covers renaming and deleting with the three FsResult values, telling files, folders and links
 * apart, comparing files by identity, listing folders, and the temporary, current and executable
 * folders. Each test builds its own files with writeFile, mkdir, link or symlink and checks the
 * results against them.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/file.h"
#include "tests/platform/scoped_environment.h"
#include "tests/support/temp_dir.h"

namespace platform {
namespace {

using zet::testing::readFile;
using zet::testing::TempDir;
using zet::testing::writeFile;

TEST(RenameFile, ReplacesAnExistingDestination) {
  TempDir dir;
  writeFile(dir.file("new"), "new contents");
  writeFile(dir.file("old"), "old contents");
  // Rename replaces the destination: old gets the new contents and the source name is gone.
  EXPECT_EQ(renameFile(dir.file("new").c_str(), dir.file("old").c_str()), FsResult::Ok);
  EXPECT_EQ(readFile(dir.file("old")), "new contents");
  EXPECT_FALSE(fileExists(dir.file("new").c_str()));
}

TEST(RenameFile, MissingSourceIsNotFoundAndAMissingDestinationFolderFails) {
  TempDir dir;
  // Only a missing source is NotFound. A destination whose folder is missing, or whose folder is a
  // regular file, gives Failed, and the source stays with its contents.
  EXPECT_EQ(renameFile(dir.file("missing").c_str(), dir.file("other").c_str()), FsResult::NotFound);
  writeFile(dir.file("source"), "x");
  EXPECT_EQ(renameFile(dir.file("source").c_str(), dir.file("no-folder/other").c_str()), FsResult::Failed);
  EXPECT_EQ(renameFile(dir.file("source").c_str(), dir.file("source/other").c_str()), FsResult::Failed);
  EXPECT_EQ(readFile(dir.file("source")), "x");
}

TEST(DeleteFile, ReportsMissingFilesApartFromFailures) {
  TempDir dir;
  writeFile(dir.file("doomed"), "x");
  EXPECT_EQ(deleteFile(dir.file("doomed").c_str()), FsResult::Ok);
  EXPECT_FALSE(fileExists(dir.file("doomed").c_str()));
  EXPECT_EQ(deleteFile(dir.file("doomed").c_str()), FsResult::NotFound);
  // A missing parent folder also counts as NotFound, while a folder at the name is not deleted and
  // yields Failed.
  EXPECT_EQ(deleteFile(dir.file("no-folder/doomed").c_str()), FsResult::NotFound);
  ASSERT_EQ(mkdir(dir.file("folder").c_str(), 0755), 0);
  EXPECT_EQ(deleteFile(dir.file("folder").c_str()), FsResult::Failed);
}

TEST(FileKinds, ExistenceFilesAndFoldersAreToldApart) {
  TempDir dir;
  writeFile(dir.file("plain"), "x");
  ASSERT_EQ(mkdir(dir.file("folder").c_str(), 0755), 0);
  ASSERT_EQ(symlink(dir.file("gone").c_str(), dir.file("dangling").c_str()), 0);
  struct Case {
    std::string name;
    bool exists, regular, folder;
  };
  // A dangling link counts as existing, yet is neither a regular file nor a folder.
  for (const Case& c : {Case{"plain", true, true, false}, Case{"folder", true, false, true},
                        Case{"dangling", true, false, false}, Case{"missing", false, false, false}}) {
    SCOPED_TRACE(c.name);
    const std::string name = dir.file(c.name);
    EXPECT_EQ(fileExists(name.c_str()), c.exists);
    EXPECT_EQ(isRegularFile(name.c_str()), c.regular);
    EXPECT_EQ(isDirectory(name.c_str()), c.folder);
  }
  // Empty and null names are simply reported as not there.
  EXPECT_FALSE(fileExists(""));
  EXPECT_FALSE(fileExists(nullptr));
}

TEST(SameExistingFile, ComparesTheFileNotTheName) {
  TempDir dir;
  writeFile(dir.file("a"), "x");
  writeFile(dir.file("b"), "x");
  ASSERT_EQ(link(dir.file("a").c_str(), dir.file("hard").c_str()), 0);
  // A hard link and a path with "./" in it both name the same file. Two files with equal contents
  // do not, and a missing file matches nothing, not even itself.
  EXPECT_TRUE(sameExistingFile(dir.file("a").c_str(), dir.file("hard").c_str()));
  EXPECT_TRUE(sameExistingFile(dir.file("a").c_str(), (dir.path().string() + "/./a").c_str()));
  EXPECT_FALSE(sameExistingFile(dir.file("a").c_str(), dir.file("b").c_str()));
  EXPECT_FALSE(sameExistingFile(dir.file("missing").c_str(), dir.file("missing").c_str()));
}

TEST(ListFolder, ListsEntriesSortedByNameWithKindAndSize) {
  TempDir dir;
  writeFile(dir.file("b.txt"), "12345");
  writeFile(dir.file("A.txt"), "");
  ASSERT_EQ(mkdir(dir.file("c").c_str(), 0755), 0);
  // A.txt comes before b.txt, and the empty file and the folder are listed too. A missing folder
  // lists nothing.
  const auto entries = listFolder(dir.path().c_str());
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0].name, "A.txt");
  EXPECT_EQ(entries[1].name, "b.txt");
  EXPECT_EQ(entries[1].size, 5u);
  EXPECT_FALSE(entries[1].isDirectory);
  EXPECT_EQ(entries[2].name, "c");
  EXPECT_TRUE(entries[2].isDirectory);
  EXPECT_TRUE(listFolder(dir.file("missing").c_str()).empty());
}

TEST(TemporaryFolder, ComesFromTmpdirElseTmpAndEndsWithASeparator) {
  testing::ScopedEnvironment environment;
  environment.set("TMPDIR", "/var/tmp");
  // The separator is added only when TMPDIR lacks one, and an unset TMPDIR falls back to /tmp/.
  EXPECT_EQ(temporaryFolder(), "/var/tmp/");
  environment.set("TMPDIR", "/var/tmp/");
  EXPECT_EQ(temporaryFolder(), "/var/tmp/");
  environment.set("TMPDIR", std::nullopt);
  EXPECT_EQ(temporaryFolder(), "/tmp/");
}

TEST(CurrentDirectory, FollowsSetCurrentDirectory) {
  TempDir dir;
  const std::string before = currentDirectory();
  ASSERT_TRUE(setCurrentDirectory(dir.path().c_str()));
  const std::string inside = currentDirectory();
  // Compared by identity rather than text, since the reported directory may spell the temporary
  // path differently. It carries no trailing slash.
  EXPECT_TRUE(sameExistingFile(inside.c_str(), dir.path().c_str()));
  EXPECT_NE(inside.back(), '/');
  ASSERT_TRUE(setCurrentDirectory(before.c_str()));
  // A failed change leaves the current directory where it was.
  EXPECT_FALSE(setCurrentDirectory(dir.file("missing").c_str()));
  EXPECT_EQ(currentDirectory(), before);
}

TEST(ExecutableFolder, HoldsThisTestProgram) {
  const std::string folder = executableFolder();
  ASSERT_FALSE(folder.empty());
  EXPECT_EQ(folder.back(), '/');
  // program_invocation_short_name, glibc's name of the running program, must be a regular file in
  // the returned folder.
  EXPECT_TRUE(isRegularFile((folder + program_invocation_short_name).c_str()));
}

}  // namespace
}  // namespace platform
