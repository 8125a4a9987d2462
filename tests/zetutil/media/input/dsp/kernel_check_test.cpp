// Every variant of media input's kernel families against its plain one,
// and each family's choice at the level ZET_CPU_MASK leaves.
#include <gtest/gtest.h>

#include "tests/support/kernel_check.h"
#include "zetutil/media/input/dsp/median_kernels.h"
#include "zetutil/media/input/dsp/resample_kernels.h"

namespace zet {

void addMedianChecks(testing::KernelCheckRegistry& registry);
void addResampleChecks(testing::KernelCheckRegistry& registry);

namespace {

using testing::KernelCheck;

std::vector<KernelCheck> inputKernelChecks() {
  testing::KernelCheckRegistry registry;
  addMedianChecks(registry);
  addResampleChecks(registry);
  return std::move(registry).checks();
}

class InputKernel : public ::testing::TestWithParam<KernelCheck> {};

TEST_P(InputKernel, Check) { testing::runKernelCheck(GetParam()); }

INSTANTIATE_TEST_SUITE_P(Families, InputKernel, ::testing::ValuesIn(inputKernelChecks()), testing::kernelCheckName);

TEST(InputKernelDispatch, EveryFamilyUsesItsWidestVariantThatRunsHere) {
  testing::expectWidestRunningVariant("de-noising", medianKernelVariants(), medianKernels());
  testing::expectWidestRunningVariant("resampling", resampleKernelVariants(), resampleKernels());
}

}  // namespace
}  // namespace zet
