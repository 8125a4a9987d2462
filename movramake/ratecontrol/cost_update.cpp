#include "movramake/ratecontrol/cost_update.h"

namespace movra {
namespace {

// Fewer values than this say too little about a bundle's cost.
constexpr std::uint32_t kTellingValues = 10;
constexpr std::uint32_t kTellingPatternValues = 87;  // more than ten blocks' rows

void learn(const BundleUsage& usage, zet::BundleKind bundle, CostHistory& history) {
  if (usage.values[bundle] > kTellingValues) history.replaceNewest(usage.bits[bundle], usage.values[bundle] + 1);
}

}  // namespace

void updatePlaneCosts(const BundleUsage& usage, PlaneCosts& costs) {
  learn(usage, zet::kBlockTypesBundle, costs.blockType);
  learn(usage, zet::kBlockSubtypesBundle, costs.subType);
  if (usage.values[zet::kColorsBundle] > kTellingValues) {
    costs.colour.sample = usage.bits[zet::kColorsBundle];
    costs.colour.weight = usage.values[zet::kColorsBundle] + 1;
  }
  if (usage.values[zet::kPatternsBundle] > kTellingPatternValues) {
    costs.pattern.replaceNewest(usage.bits[zet::kPatternsBundle], usage.values[zet::kPatternsBundle] / 8 + 1);
  }
  // Both offset bundles carry one value per moved block; a vector costs both.
  if (usage.values[zet::kXOffsetsBundle] > kTellingValues) {
    costs.motion.replaceNewest(usage.bits[zet::kYOffsetsBundle] + usage.bits[zet::kXOffsetsBundle],
                               usage.values[zet::kXOffsetsBundle] + 1);
  }
  learn(usage, zet::kIntraDcBundle, costs.intraDc);
  learn(usage, zet::kInterDcBundle, costs.interDc);
  learn(usage, zet::kRunsBundle, costs.run);
}

}  // namespace movra
