// Every variant of the still-image codecs' kernel families against its
// plain one, and each family's choice at the level ZET_CPU_MASK leaves.
#include <gtest/gtest.h>

#include "tests/zetutil/media/still/dsp/kernel_checks.h"
#include "zetutil/media/still/dsp/jpeg_decode_kernels.h"
#include "zetutil/media/still/dsp/jpeg_encode_kernels.h"
#include "zetutil/media/still/dsp/png_filter_kernels.h"

namespace zet::still {
namespace {

using testing::KernelCheck;

// Builds one registry with every family's checks and moves the list out, so each check becomes one
// parameterised case.
std::vector<KernelCheck> stillKernelChecks() {
  testing::KernelCheckRegistry registry;
  addJpegDecodeChecks(registry);
  addJpegEncodeChecks(registry);
  addPngFilterChecks(registry);
  return std::move(registry).checks();
}

class StillKernel : public ::testing::TestWithParam<KernelCheck> {};

TEST_P(StillKernel, Check) { testing::runKernelCheck(GetParam()); }

// Each case is named by kernelCheckName, so a failing family and variant show in the test name.
INSTANTIATE_TEST_SUITE_P(Families, StillKernel, ::testing::ValuesIn(stillKernelChecks()), testing::kernelCheckName);

// Each family's dispatched table must equal the widest variant this CPU can run, with the mask
// applied.
TEST(StillKernelDispatch, EveryFamilyUsesItsWidestVariantThatRunsHere) {
  testing::expectWidestRunningVariant("JPEG decoding", jpegDecodeKernelVariants(), jpegDecodeKernels());
  testing::expectWidestRunningVariant("JPEG encoding", jpegEncodeKernelVariants(), jpegEncodeKernels());
  testing::expectWidestRunningVariant("PNG filters", pngFilterKernelVariants(), pngFilterKernels());
}

}  // namespace
}  // namespace zet::still
