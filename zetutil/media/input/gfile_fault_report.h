// What media input says when a reader faults: a warning shown once per
// process for each place in the pipeline, then the progress line.
#pragma once

#include <atomic>
#include <cstdint>

#include "zetutil/media/input/gfile_record.h"

namespace zet {

// One place where a reader call may fault; `shown` is process-wide.
struct FaultPlace {
  const char* warning;
  std::atomic<bool> shown{false};
};

// The warning at level 4 the first time this place faults, then
// "Crash while reading input file..." at level 0.
void reportFault(const OpenRequest& request, FaultPlace& place);

// Tests make a reader call fault: called inside every guarded fetch with
// the 1-based source frame being read. Null in normal use.
using FetchFaultProbe = void (*)(std::uint32_t frame);
void setFetchFaultProbe(FetchFaultProbe probe);
void probeFetchFault(std::uint32_t frame);

extern FaultPlace aviReadFault;
extern FaultPlace movraSkipFault;
extern FaultPlace movraDecodeFault;
extern FaultPlace stillReadFault;
extern FaultPlace rlaReadFault;
extern FaultPlace flicReadFault;
extern FaultPlace rawReadFault;

}  // namespace zet
