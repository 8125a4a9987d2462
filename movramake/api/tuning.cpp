/*
 * Keeps one process-wide tuning word in an atomic. setTuning validates the mode, caps the effort,
 * stores the word and returns the previous one. An unknown mode leaves the word unchanged and
 * returns it. currentTuning decodes the word at encoder creation: any mode other than tuned gives
 * the default Tuning, and an effort of 0 gives the default effort.
 */
#include "movramake/api/tuning.h"

#include <algorithm>
#include <atomic>

#include "movramake.h"

namespace movra {
namespace {

constexpr std::uint32_t kModeMask = 0xFF;
constexpr std::uint32_t kEffortMask = 0xFF;

// Read by every encoder at creation while another thread may set it.
std::atomic<std::uint32_t> setting{kMovraTuningText};

}  // namespace

Tuning decodeTuning(std::uint32_t word) {
  if ((word & kModeMask) != kMovraTuningTuned) return {};
  const std::uint32_t effort = (word >> kMovraTuningEffortShift) & kEffortMask;
  return {true, effort == 0 ? kDefaultTuningEffort : std::min(effort, kMaxTuningEffort)};
}

Tuning currentTuning() { return decodeTuning(setting.load()); }

std::uint32_t setTuning(std::uint32_t word) {
  const std::uint32_t mode = word & kModeMask;
  if (mode != kMovraTuningText && mode != kMovraTuningTuned) return setting.load();
  const std::uint32_t effort = std::min((word >> kMovraTuningEffortShift) & kEffortMask, kMaxTuningEffort);
  return setting.exchange(mode | effort << kMovraTuningEffortShift);
}

}  // namespace movra
