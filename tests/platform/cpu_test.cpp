#include "platform/cpu.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <thread>

namespace platform {
namespace {

TEST(Cpu, CountsAtLeastOneProcessorAndNoMoreThanTheMachineHas) {
  EXPECT_GE(processorCount(), 1u);
  const unsigned machine = std::thread::hardware_concurrency();
  if (machine > 0) {
    EXPECT_LE(processorCount(), machine);
  }
}

TEST(Cpu, FeaturesAreConsistent) {
  const CpuFeatures& features = detectedCpuFeatures();
#if defined(__x86_64__)
  // Every x86-64 processor has SSE2.
  EXPECT_TRUE(features.sse2);
  EXPECT_TRUE(features.mmx);
#endif
  // Each later extension implies the ones before it.
  EXPECT_TRUE(!features.avx2 || features.sse41);
  EXPECT_TRUE(!features.sse41 || features.ssse3);
  EXPECT_TRUE(!features.ssse3 || features.sse2);
  EXPECT_EQ(&detectedCpuFeatures(), &features);
}

// The flags the kernel reports for the first processor, empty where there is
// no /proc/cpuinfo.
std::set<std::string> operatingSystemFlags() {
  std::ifstream cpuinfo("/proc/cpuinfo");
  std::string line;
  while (std::getline(cpuinfo, line)) {
    if (line.rfind("flags", 0) != 0) continue;
    std::istringstream words(line.substr(line.find(':') + 1));
    std::set<std::string> flags;
    for (std::string flag; words >> flag;) flags.insert(flag);
    return flags;
  }
  return {};
}

// A detector that found nothing would quietly skip every vector variant and
// its tests; the operating system's own account keeps it honest. Linux
// leaves avx2 out where it does not save the YMM registers, as the
// detector does.
TEST(Cpu, DetectedFeaturesAreTheOnesTheOperatingSystemReports) {
  const std::set<std::string> flags = operatingSystemFlags();
  if (flags.empty()) GTEST_SKIP() << "no flags line in /proc/cpuinfo";
  const CpuFeatures& features = detectedCpuFeatures();
  const struct {
    const char* flag;
    bool detected;
  } cases[] = {{"mmx", features.mmx},     {"tsc", features.timeStampCounter}, {"sse2", features.sse2},
               {"ssse3", features.ssse3}, {"sse4_1", features.sse41},         {"avx2", features.avx2}};
  for (const auto& c : cases) EXPECT_EQ(c.detected, flags.count(c.flag) == 1) << c.flag;
}

TEST(Cpu, MaskCapsTheLevelAndKeepsTheTimeStampCounter) {
  const CpuFeatures all{true, true, true, true, true, true};
  const struct {
    const char* mask;
    CpuFeatures allowed;
    SimdLevel level;
  } cases[] = {
      {nullptr, all, SimdLevel::avx2},
      {"", all, SimdLevel::avx2},
      {"avx2", all, SimdLevel::avx2},
      {"sse2", {true, true, true, false, false, false}, SimdLevel::sse2},
      {"plain", {false, true, false, false, false, false}, SimdLevel::plain},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mask ? c.mask : "(unset)");
    const CpuFeatures allowed = featuresAllowedBy(all, c.mask);
    EXPECT_EQ(allowed, c.allowed);
    EXPECT_EQ(simdLevel(allowed), c.level);
  }
  // A cap never adds what the processor lacks.
  const CpuFeatures sse2Only{true, true, true, false, false, false};
  EXPECT_EQ(featuresAllowedBy(sse2Only, "avx2"), sse2Only);
}

TEST(Cpu, UnknownMaskIsIgnoredWithOneLineOnStandardError) {
  const CpuFeatures all{true, true, true, true, true, true};
  for (const char* mask : {"AVX2", "avx512", "sse4"}) {
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(featuresAllowedBy(all, mask), all);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              std::string("ZET_CPU_MASK=") + mask + " is not plain, sse2 or avx2; ignored\n");
  }
}

TEST(Cpu, LevelNamesAreTheMasksValues) {
  for (const SimdLevel level : {SimdLevel::plain, SimdLevel::sse2, SimdLevel::avx2}) {
    EXPECT_EQ(simdLevelNamed(simdLevelName(level)), level);
  }
  EXPECT_EQ(simdLevelNamed("none"), std::nullopt);
}

// Run once per level: what the process's routines see is the detected
// features under this run's ZET_CPU_MASK.
TEST(Cpu, ProcessFeaturesAreTheDetectedOnesUnderTheMask) {
  const char* mask = std::getenv("ZET_CPU_MASK");
  EXPECT_EQ(cpuFeatures(), featuresAllowedBy(detectedCpuFeatures(), mask));
  if (const std::optional<SimdLevel> cap = simdLevelNamed(mask ? mask : "")) {
    EXPECT_LE(simdLevel(cpuFeatures()), *cap);
  }
}

}  // namespace
}  // namespace platform
