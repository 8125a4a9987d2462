// The house format's kernel families, each adding its checks to the
// registry.
#pragma once

#include "tests/support/kernel_check.h"

namespace zet {

void addPlaneKernelChecks(testing::KernelCheckRegistry& registry);
void addSoundKernelChecks(testing::KernelCheckRegistry& registry);
void addYuvRowChecks(testing::KernelCheckRegistry& registry);

}  // namespace zet
