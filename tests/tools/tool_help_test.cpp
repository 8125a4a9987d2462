// What every tool of the toolkit shares on its command line: --help that
// states the exit statuses and does nothing else, and an unknown option
// named with status 2.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/temp_dir.h"
#include "tests/support/tool_run.h"

namespace {

struct Tool {
  const char* name;
  const char* path;
};

const Tool kTools[] = {
    {"movra-compress", MOVRA_COMPRESS_PATH}, {"movra-dump", MOVRA_DUMP_PATH}, {"movra-sample", MOVRA_SAMPLE_PATH},
    {"movra-still", MOVRA_STILL_PATH}, {"movra-frames", MOVRA_FRAMES_PATH},
    {"movra-convert", MOVRA_CONVERT_PATH}, {"movra-sound", MOVRA_SOUND_PATH},
#ifdef MOVRA_BENCH_PATH
    {"movra-bench", MOVRA_BENCH_PATH},
#endif
};

constexpr const char* kExitStatuses = "Exit status: 0 finished, 1 error, 2 usage, 130 cancelled (Ctrl-C).";

TEST(ToolHelpTest, HelpStatesTheExitStatusesAndUnknownOptionsAreNamed) {
  zet::testing::TempDir dir;
  for (const Tool& tool : kTools) {
    const zet::testing::ToolRun help = zet::testing::runTool(tool.path, "--help", dir);
    EXPECT_EQ(help.status, 0) << tool.name;
    EXPECT_NE(help.out.find(kExitStatuses), std::string::npos) << tool.name << ":\n" << help.out;
    EXPECT_EQ(help.err, "") << tool.name;

    const zet::testing::ToolRun unknown = zet::testing::runTool(tool.path, "--no-such-option", dir);
    EXPECT_EQ(unknown.status, 2) << tool.name;
    EXPECT_NE(unknown.err.find("unknown option --no-such-option"), std::string::npos) << tool.name << ": " << unknown.err;
  }
  // zet-cmdline's arguments are a command line in the toolkit's switch
  // syntax, so --help alone is its only option.
  const zet::testing::ToolRun help = zet::testing::runTool(ZET_CMDLINE_PATH, "--help", dir);
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find(kExitStatuses), std::string::npos) << help.out;
}

// The front end's programs take its Windows-style switches: --help, -h and
// /? give the same text, which states the exit statuses of that program.
TEST(ToolHelpTest, FrontEndProgramsGiveTheSameHelpForEachSpelling) {
  const Tool kFrontEndPrograms[] = {{"zetinfo", ZETINFO_PATH}, {"movra", MOVRA_PATH},
                                    {"movramix", MOVRAMIX_PATH}, {"movraconv", MOVRACONV_PATH},
                                    {"movraplay", MOVRAPLAY_PATH}};
  zet::testing::TempDir dir;
  for (const Tool& tool : kFrontEndPrograms) {
    const zet::testing::ToolRun help = zet::testing::runTool(tool.path, "--help", dir);
    EXPECT_EQ(help.status, 0) << tool.name;
    EXPECT_NE(help.out.find("Exit status: 0 "), std::string::npos) << tool.name << ":\n" << help.out;
    EXPECT_EQ(help.err, "") << tool.name;
    for (const char* spelling : {"-h", "'/?'"}) {
      const zet::testing::ToolRun again = zet::testing::runTool(tool.path, spelling, dir);
      EXPECT_EQ(again.status, 0) << tool.name << " " << spelling;
      EXPECT_EQ(again.out, help.out) << tool.name << " " << spelling;
    }
    const zet::testing::ToolRun unknown = zet::testing::runTool(tool.path, "--no-such-option", dir);
    EXPECT_EQ(unknown.status, 2) << tool.name;
    EXPECT_NE(unknown.err.find("--no-such-option"), std::string::npos) << tool.name << ": " << unknown.err;
  }
}

}  // namespace
