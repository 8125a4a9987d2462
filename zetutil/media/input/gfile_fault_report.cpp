/*
 * Holds the crash warning for each place a reader call may fault, and a test hook run inside
 * guarded fetches. reportFault shows a place's warning at most once per process through its atomic
 * flag. It then writes the progress line on every fault.
 */
#include "zetutil/media/input/gfile_fault_report.h"

namespace zet {
namespace {

constexpr const char* kMovraWarning =
    "Crashed while reading this Movra file (possibly corrupted)!!\n\nThe Zet Video Tools will attempt to work "
    "around the crash.";
constexpr const char* kAviWarning =
    "Windows crashed while reading this AVI file (possibly corrupted)!!\n\nThe Zet Video Tools will attempt to "
    "work around the crash.";
constexpr const char* kRlaWarning =
    "Crashed while reading this RLA file (possibly corrupted)!!\n\nThe Zet Video Tools will attempt to work "
    "around the crash.";
constexpr const char* kFileWarning =
    "Crashed while reading this file (possibly corrupted)!!\n\nThe Zet Video Tools will attempt to work around "
    "the crash.";

// Atomic, so a test can set the probe while fetches load it.
std::atomic<FetchFaultProbe> fetchFaultProbe{nullptr};

}  // namespace

void setFetchFaultProbe(FetchFaultProbe probe) { fetchFaultProbe = probe; }

void probeFetchFault(std::uint32_t frame) {
  // The probe is loaded once into a local. A probe cleared between the test and the call is then
  // never called through null.
  if (const FetchFaultProbe probe = fetchFaultProbe.load()) probe(frame);
}

FaultPlace aviReadFault{kAviWarning};
FaultPlace movraSkipFault{kMovraWarning};
FaultPlace movraDecodeFault{kMovraWarning};
FaultPlace stillReadFault{kFileWarning};
FaultPlace rlaReadFault{kRlaWarning};
// Flic and raw frames have no warning of their own; they take the general one.
FaultPlace flicReadFault{kFileWarning};
FaultPlace rawReadFault{kFileWarning};

void reportFault(const OpenRequest& request, FaultPlace& place) {
  // exchange returns the previous flag. Only the first fault at this place, on any thread, shows
  // the warning.
  if (!place.shown.exchange(true)) reportStatus(request, 4, "%s", place.warning);
  reportStatus(request, 0, "Crash while reading input file...");
}

}  // namespace zet
