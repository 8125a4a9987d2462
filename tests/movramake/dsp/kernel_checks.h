// The encoder's kernel families, each adding its checks to the registry.
#pragma once

#include "tests/support/kernel_check.h"

namespace movra {

void addBlockSadChecks(zet::testing::KernelCheckRegistry& registry);
void addBlockSseChecks(zet::testing::KernelCheckRegistry& registry);
void addSquareShapeChecks(zet::testing::KernelCheckRegistry& registry);
void addSampleSortChecks(zet::testing::KernelCheckRegistry& registry);
void addMotionSearchChecks(zet::testing::KernelCheckRegistry& registry);
void addTransformChecks(zet::testing::KernelCheckRegistry& registry);

}  // namespace movra
