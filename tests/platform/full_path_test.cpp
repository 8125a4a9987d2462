/*
 * Checks that fullPath turns relative and absolute names into absolute ones by text alone,
 * starting from the current folder and taking both slash kinds as separators. The fixture changes
 * into a fresh work folder and restores the previous one afterwards, so current_ and parent_ give
 * known prefixes for the expected paths.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/file.h"
#include "tests/support/temp_dir.h"

namespace platform {
namespace {

// Runs in a fresh current folder two levels below the temporary one, so
// that ".." has somewhere to go.
class FullPath : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = currentDirectory();
    std::filesystem::create_directories(dir_.path() / "work");
    ASSERT_TRUE(setCurrentDirectory((dir_.path() / "work").c_str()));
    current_ = currentDirectory();
    // parent_ is current_ cut at its last slash, which is the temporary folder itself.
    parent_ = current_.substr(0, current_.rfind('/'));
  }
  void TearDown() override { setCurrentDirectory(previous_.c_str()); }

  zet::testing::TempDir dir_;
  std::string previous_, current_, parent_;
};

TEST_F(FullPath, ResolvesNamesTextually) {
  struct Case {
    const char* name;
    std::string expected;
  };
  const Case cases[] = {
      {"", current_},
      {".", current_},
      {"./", current_},
      {"a", current_ + "/a"},
      {"a/b/../c", current_ + "/a/c"},
      {"a\\b\\", current_ + "/a/b"},
      {"./a/./b/.", current_ + "/a/b"},
      {"a/..", current_},
      {"..", parent_},
      {"../x", parent_ + "/x"},
      {"/x//y///z", "/x/y/z"},
      {"\\x\\y/", "/x/y"},
      {"/", "/"},
      {"\\", "/"},
      {"//", "/"},
      {"/..", "/"},
      {"/../../a/..", "/"},
      {"/../../a", "/a"},
      {"/a/b/../../..", "/"},
      {"/a/...", "/a/..."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(fullPath(c.name), c.expected);
  }
  // A null name acts like the empty one.
  EXPECT_EQ(fullPath(nullptr), current_);
}

}  // namespace
}  // namespace platform
