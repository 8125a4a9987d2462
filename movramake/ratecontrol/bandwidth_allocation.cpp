#include "movramake/ratecontrol/bandwidth_allocation.h"

#include <algorithm>
#include <functional>
#include <queue>
#include <utility>
#include <vector>

#include "zetutil/movra/format/rate_units.h"

namespace movra {
namespace {

struct Step {
  double slope;
  std::uint64_t order;  // later insertions win among equal slopes
  std::uint32_t list;
  bool operator<(const Step& other) const {
    return slope < other.slope || (slope == other.slope && order < other.order);
  }
};

double slopeAfter(const CandidateList& list, unsigned index) {
  const Candidate& here = list.candidates[index];
  const Candidate& next = list.candidates[index + 1];
  return (static_cast<double>(here.distortion) - static_cast<double>(next.distortion)) /
         (static_cast<double>(next.rate) - static_cast<double>(here.rate));
}

}  // namespace

void allocateBandwidth(const std::vector<CandidateList*>& lists, std::uint32_t budgetBytes) {
  std::int64_t remaining = std::min<std::int64_t>(std::int64_t{budgetBytes} * zet::kRateUnitsPerByte, 0x7FFFFFFF);
  // Every step has its own insertion number, so the steps are strictly
  // ordered and the queue gives them in the same order however it was
  // built: the first steps are gathered and heaped in one go.
  std::vector<Step> firstSteps;
  firstSteps.reserve(lists.size());
  std::uint64_t inserted = 0;
  for (std::uint32_t i = 0; i < lists.size(); ++i) {
    CandidateList& list = *lists[i];
    if (list.count == 0) continue;
    list.chosenIndex = 0;
    remaining -= list.candidates[0].rate;
    if (list.count > 1) firstSteps.push_back({slopeAfter(list, 0), inserted++, i});
  }
  std::priority_queue<Step> steps(std::less<Step>(), std::move(firstSteps));
  while (remaining > 0 && !steps.empty()) {
    const Step step = steps.top();
    steps.pop();
    CandidateList& list = *lists[step.list];
    const unsigned from = list.chosenIndex;
    list.chosenIndex = static_cast<std::uint8_t>(from + 1);
    remaining -= std::int64_t{list.candidates[from + 1].rate} - list.candidates[from].rate;
    if (list.chosenIndex + 1u < list.count) steps.push({slopeAfter(list, list.chosenIndex), inserted++, step.list});
  }
  for (CandidateList* list : lists) {
    if (list->count != 0) list->chosen = list->candidates[list->chosenIndex];
  }
}

}  // namespace movra
