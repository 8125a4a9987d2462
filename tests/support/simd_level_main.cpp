// main() of the tests that run once per instruction-set level, the level
// named in ZET_CPU_MASK. A level above what this processor has would only
// run a narrower one again, so its run is skipped as a whole, saying so,
// with the exit status ctest counts as a skip.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "platform/cpu.h"

namespace {

constexpr int kSkipped = 77;

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  const char* mask = std::getenv("ZET_CPU_MASK");
  const auto wanted = platform::simdLevelNamed(mask ? mask : "");
  const platform::SimdLevel present = platform::simdLevel(platform::detectedCpuFeatures());
  if (wanted && *wanted > present && !GTEST_FLAG_GET(list_tests)) {
    std::printf("[  SKIPPED ] ZET_CPU_MASK=%s: this processor's widest level is %s\n", mask,
                platform::simdLevelName(present));
    return kSkipped;
  }
  return RUN_ALL_TESTS();
}
