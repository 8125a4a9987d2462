// Every variant of the encoder's kernel families against its plain one, and
// each family's choice at the level ZET_CPU_MASK leaves.
#include <gtest/gtest.h>

#include "movramake/dsp/block_sad.h"
#include "movramake/dsp/block_sse.h"
#include "movramake/dsp/motion_search_kernels.h"
#include "movramake/dsp/sample_sort.h"
#include "movramake/dsp/square_shapes.h"
#include "movramake/dsp/transform_kernels.h"
#include "tests/movramake/dsp/kernel_checks.h"

namespace movra {
namespace {

using zet::testing::KernelCheck;

// Each family adds its checks to a single registry; moving the registry out hands the list of
// checks to the suite.
std::vector<KernelCheck> encoderKernelChecks() {
  zet::testing::KernelCheckRegistry registry;
  addBlockSadChecks(registry);
  addBlockSseChecks(registry);
  addSquareShapeChecks(registry);
  addSampleSortChecks(registry);
  addMotionSearchChecks(registry);
  addTransformChecks(registry);
  return std::move(registry).checks();
}

// Each KernelCheck becomes its own test case, named by kernelCheckName, so a failure names the
// family and variant.
class EncoderKernel : public ::testing::TestWithParam<KernelCheck> {};

TEST_P(EncoderKernel, Check) { zet::testing::runKernelCheck(GetParam()); }

INSTANTIATE_TEST_SUITE_P(Families, EncoderKernel, ::testing::ValuesIn(encoderKernelChecks()),
                         zet::testing::kernelCheckName);

// For each family, the kernels actually chosen must be the widest variant that can run on this CPU
// under any ZET_CPU_MASK limit.
TEST(EncoderKernelDispatch, EveryFamilyUsesItsWidestVariantThatRunsHere) {
  using zet::testing::expectWidestRunningVariant;
  expectWidestRunningVariant("SAD", sadKernelVariants(), sadKernels());
  expectWidestRunningVariant("SSE", sseKernelVariants(), sseKernels());
  expectWidestRunningVariant("square shapes", squareShapeKernelVariants(), chosenSquareShapeKernels());
  expectWidestRunningVariant("sample sort", sampleSortKernelVariants(), chosenSampleSortKernels());
  expectWidestRunningVariant("motion search", motionSearchKernelVariants(), motionSearchKernels());
  expectWidestRunningVariant("transform", transformKernelVariants(), transformKernels());
}

}  // namespace
}  // namespace movra
