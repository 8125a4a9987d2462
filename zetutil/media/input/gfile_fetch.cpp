/*
 * Passes one fetch to whichever reader serves the source, testing list, AVI, house video, flic,
 * raw, still and sound-only in that order. A lost reader fetches nothing and marks the last
 * delivered frame for repeat. Every call counts as a read frame.
 */
#include "zetutil/media/input/gfile_fetch.h"

#include "zetutil/media/input/gfile_list_source.h"

namespace zet {

void reportSkip(const GFileState& state, std::uint32_t frame) {
  // Frame 1 opens the skip run at level 1, and every later frame goes at level 0.
  reportStatus(state.request, frame == 1 ? 1 : 0, "Skipping frame %li...", static_cast<long>(frame));
}

bool fetchSourceFrame(GFileState& state, const FrameFilters& filters) {
  // Cleared on each fetch, so a repeat marked by an earlier fetch does not carry over.
  state.repeatDelivered = false;
  bool paletteChanged = false;
  if (state.readerLost) {
    state.repeatDelivered = true;
  } else if (state.list) {
    paletteChanged = fetchListFrame(state, filters);
  } else if (state.avi) {
    paletteChanged = fetchAviFrame(state);
  } else if (state.movra) {
    paletteChanged = fetchMovraFrame(state);
  } else if (state.flic) {
    paletteChanged = fetchFlicFrame(state);
  } else if (state.raw) {
    paletteChanged = fetchRawFrame(state);
  } else if (state.stillFormat) {
    paletteChanged = fetchStillFrame(state);
  } else if (state.soundOnly) {
    paletteChanged = fetchSoundOnlyFrame(state);
  }
  // Counted even when nothing was read. The output-rate arithmetic keeps advancing after the
  // reader is lost.
  ++state.head.frames_read;
  return paletteChanged;
}

}  // namespace zet
