// The setting word as the encoder reads it when it is created.
#include "movramake/api/tuning.h"

#include <gtest/gtest.h>

#include "movramake.h"

namespace {

using movra::decodeTuning;
using movra::kDefaultTuningEffort;
using movra::kMaxTuningEffort;

TEST(Tuning, DecodesTheModeAndResolvesTheEffort) {
  struct Case {
    std::uint32_t word;
    bool tuned;
    std::uint32_t effort;
  };
  // Text mode ignores any effort bits and gives effort 0. Tuned mode with effort 0 takes
  // kDefaultTuningEffort, and an effort above kMaxTuningEffort is capped to it. The bits 0xFF0000
  // alone still give the default effort, and the word 2 decodes as untuned.
  const Case cases[] = {
      {kMovraTuningText, false, 0},
      {kMovraTuningText | 3u << kMovraTuningEffortShift, false, 0},
      {kMovraTuningTuned, true, kDefaultTuningEffort},
      {kMovraTuningTuned | 1u << kMovraTuningEffortShift, true, 1},
      {kMovraTuningTuned | kMaxTuningEffort << kMovraTuningEffortShift, true, kMaxTuningEffort},
      {kMovraTuningTuned | 0xFFu << kMovraTuningEffortShift, true, kMaxTuningEffort},
      {kMovraTuningTuned | 0xFF0000u, true, kDefaultTuningEffort},
      {2, false, 0},
  };
  for (const Case& c : cases) {
    const movra::Tuning tuning = decodeTuning(c.word);
    EXPECT_EQ(tuning.tuned, c.tuned) << std::hex << c.word;
    EXPECT_EQ(tuning.effort, c.effort) << std::hex << c.word;
  }
}

}  // namespace
