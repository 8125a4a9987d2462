// Fetching one source frame from the serving reader into `state.fetched`;
// the first fetch after open or reset first skips to the first wanted frame.
#pragma once

#include "zetutil/media/input/gfile_get.h"
#include "zetutil/media/input/gfile_record.h"

namespace zet {

// Whether the source palette changed. When the reader has no picture to
// give (a fault it could not recover from, a failed read), sets
// `state.repeatDelivered` and the delivered frame stays as it is.
// List entries run their own pipeline with `filters`.
bool fetchSourceFrame(GFileState& state, const FrameFilters& filters);

bool fetchAviFrame(GFileState& state);
bool fetchMovraFrame(GFileState& state);
bool fetchFlicFrame(GFileState& state);
bool fetchStillFrame(GFileState& state);
bool fetchRawFrame(GFileState& state);
bool fetchSoundOnlyFrame(GFileState& state);

// "Skipping frame %li..." for the frames before the first wanted one: the
// first line of the run at level 1, the others at level 0.
void reportSkip(const GFileState& state, std::uint32_t frame);

// Runs a reader call under the fault guard; true when it faulted.
template <typename Call>
bool faulted(Call&& call);

}  // namespace zet

#include "platform/fault_guard.h"

template <typename Call>
bool zet::faulted(Call&& call) {
  return platform::guarded(call).kind != platform::FaultKind::None;
}
