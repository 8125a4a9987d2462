// The commands the README shows run as written, on the input they make.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"
#include "tests/support/tool_run.h"

namespace {

// The lines of the first ```sh block after the heading `section`.
std::vector<std::string> shellBlockAfter(const std::string& readme, const std::string& section) {
  std::istringstream lines(readme);
  std::vector<std::string> commands;
  bool inSection = false, inBlock = false;
  for (std::string line; std::getline(lines, line);) {
    if (line == section) inSection = true;
    if (!inSection) continue;
    if (!inBlock && line == "```sh") {
      inBlock = true;
    } else if (inBlock && line == "```") {
      break;
    } else if (inBlock) {
      commands.push_back(line);
    }
  }
  return commands;
}

TEST(ReadmeCommandsTest, TryingTheToolsRunsAsWritten) {
  const std::vector<std::string> commands =
      shellBlockAfter(zet::testing::readFile(README_PATH), "## Trying the tools");
  ASSERT_EQ(commands.size(), 6u);
  // The commands name build/bin from the repository's root; a fresh folder
  // with build/bin leading to the programs stands in for it.
  zet::testing::TempDir dir;
  std::filesystem::create_directories(dir.path() / "build");
  std::filesystem::create_directory_symlink(ZET_BIN_DIR, dir.path() / "build" / "bin");
  for (const std::string& command : commands) {
    const zet::testing::ToolRun result =
        zet::testing::runTool("cd " + dir.path().string() + " &&", command, dir);
    EXPECT_EQ(result.status, 0) << command << "\n" << result.err;
  }
  EXPECT_EQ(std::filesystem::file_size(dir.file("clip.bgra")), 30u * 320 * 240 * 4);
  EXPECT_EQ(zet::testing::readFile(dir.file("frame15.ppm")).substr(0, 14), "P6\n320 240\n255");
  EXPECT_GT(std::filesystem::file_size(dir.file("clip.pcm")), 0u);
}

}  // namespace
