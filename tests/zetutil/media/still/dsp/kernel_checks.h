// The still-image codecs' kernel families, each adding its checks to the
// registry.
#pragma once

#include "tests/support/kernel_check.h"

namespace zet::still {

void addJpegDecodeChecks(testing::KernelCheckRegistry& registry);
void addJpegEncodeChecks(testing::KernelCheckRegistry& registry);
void addPngFilterChecks(testing::KernelCheckRegistry& registry);

}  // namespace zet::still
