/*
 * Checks that canCreateFilesIn accepts only an existing folder, and refuses a missing name, a
 * regular file and the empty string.
 */
#include "platform/app_folders.h"

#include <gtest/gtest.h>

#include "tests/support/temp_dir.h"

namespace platform {
namespace {

TEST(CanCreateFilesIn, OnlyExistingFolders) {
  const zet::testing::TempDir dir;
  EXPECT_TRUE(canCreateFilesIn(dir.path().c_str()));
  EXPECT_FALSE(canCreateFilesIn(dir.file("missing").c_str()));
  zet::testing::writeFile(dir.file("file"), "x");
  EXPECT_FALSE(canCreateFilesIn(dir.file("file").c_str()));
  EXPECT_FALSE(canCreateFilesIn(""));
}

}  // namespace
}  // namespace platform
