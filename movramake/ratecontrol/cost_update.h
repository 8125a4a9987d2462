// Feeds what a coded plane's bundles really cost back into its estimates.
#pragma once

#include "movramake/ratecontrol/plane_costs.h"
#include "movramake/bitstream/plane_writer.h"

namespace movra {

void updatePlaneCosts(const BundleUsage& usage, PlaneCosts& costs);

}  // namespace movra
