// Every variant of the house format's kernel families against its plain one,
// and each family's choice at the level ZET_CPU_MASK leaves.
#include <gtest/gtest.h>

#include "tests/zetutil/movra/dsp/kernel_checks.h"
#include "zetutil/movra/dsp/plane_kernels.h"
#include "zetutil/movra/dsp/sound_kernels.h"
#include "zetutil/movra/dsp/yuv_row_converter.h"

namespace zet {
namespace {

using testing::KernelCheck;

// Gathers the checks of all three kernel families into one list; the registry is a local that is
// used once.
std::vector<KernelCheck> decoderKernelChecks() {
  testing::KernelCheckRegistry registry;
  addPlaneKernelChecks(registry);
  addSoundKernelChecks(registry);
  addYuvRowChecks(registry);
  return std::move(registry).checks();
}

class DecoderKernel : public ::testing::TestWithParam<KernelCheck> {};

// One test instance per registered check, named by kernelCheckName.
TEST_P(DecoderKernel, Check) { testing::runKernelCheck(GetParam()); }

INSTANTIATE_TEST_SUITE_P(Families, DecoderKernel, ::testing::ValuesIn(decoderKernelChecks()),
                         testing::kernelCheckName);

// For each family, the kernels in use must be the widest variant this processor can run.
TEST(DecoderKernelDispatch, EveryFamilyUsesItsWidestVariantThatRunsHere) {
  using testing::expectWidestRunningVariant;
  expectWidestRunningVariant("plane", planeKernelVariants(), planeKernels());
  expectWidestRunningVariant("sound", soundKernelVariants(), soundKernels());
  expectWidestRunningVariant("colour rows", yuvRowKernelVariants(), chosenYuvRowKernels());
  // The separately exported colour-rows converter must be the same function the chosen table
  // holds.
  EXPECT_EQ(bestColourRowsConverter(), chosenYuvRowKernels().convertColour);
}

}  // namespace
}  // namespace zet
