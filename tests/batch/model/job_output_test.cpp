// A running job's output: the progress of the tools' status lines and the
// tail kept for a failed job's row.
#include "batch/model/job_output.h"

#include <gtest/gtest.h>

namespace batch {
namespace {

TEST(JobOutput, ReadsHowFarTheToolIsFromItsStatusLine) {
  struct Case {
    const char* line;
    double progress;  // -1: none
  };
  const Case cases[] = {
      {"Compressing... frame 5 of 20", 0.25},
      {"Reading frame 3 of 4...", 0.75},
      {"Frame 10 of 10", 1.0},
      {"Reading frame 1 of 8... Compressing frame 2 of 8", 0.25},  // the last one counts
      {"frame 3 of 0", -1},
      {"frame 9 of 4", -1},
      {"frame x of 4", -1},
      {"Loading...", -1},
      {"frame 2 of", -1},
  };
  for (const Case& c : cases) {
    const auto progress = progressOfLine(c.line);
    EXPECT_DOUBLE_EQ(progress.value_or(-1), c.progress) << c.line;
  }
}

TEST(JobOutput, KeepsTheLastLinesWhateverTheirEndsAndTheLastProgress) {
  JobOutput output;
  output.add("Movra Compressor - out.mvr\nframe 1 of 4\rframe 2");
  output.add(" of 4\r\n");
  EXPECT_DOUBLE_EQ(output.progress().value_or(0), 0.5);
  EXPECT_EQ(output.progressText(), "frame 2 of 4");
  for (int i = 0; i < 20; ++i) output.add("line " + std::to_string(i) + "\n");
  output.add("error: unfinished");
  const auto tail = output.tail();
  ASSERT_EQ(tail.size(), JobOutput::kTailLines);
  EXPECT_EQ(tail.back(), "error: unfinished");
  EXPECT_EQ(tail.front(), "line 13");
}

}  // namespace
}  // namespace batch
