// Raw frame dumps: 8-bit frames with palettes between them.
#include <algorithm>

#include "zetutil/media/input/gfile_fault_report.h"
#include "zetutil/media/input/gfile_fetch.h"

namespace zet {

// The frame buffer is sized once, as rowStride times height. The first fetch reads and drops the
// frames before firstFrame, then reads the wanted one.
bool fetchRawFrame(GFileState& state) {
  RawFrameReader& raw = *state.raw;
  if (state.frameBuffer.empty()) state.frameBuffer.assign(raw.rowStride() * raw.height(), 0);
  bool paletteChanged = false;
  bool read = false;
  // Palette changes are ORed, so a palette that arrived with any skipped frame still reports as
  // changed on the delivered one.
  auto readFrame = [&] {
    read = raw.readNextFrame(state.frameBuffer);
    paletteChanged = paletteChanged || raw.paletteChanged();
  };
  if (state.head.frames_read == 0) {
    // The first frame always brings the palette in force.
    paletteChanged = true;
    for (std::uint32_t frame = 1; frame < state.firstFrame; ++frame) {
      // A fault while skipping is reported and the skip goes on with the next frame.
      if (faulted(readFrame)) reportFault(state.request, rawReadFault);
    }
  }
  if (faulted(readFrame)) reportFault(state.request, rawReadFault);
  // read stays false when the reader faulted or returned false. The last delivered frame then
  // repeats, and no palette is copied.
  if (!read) {
    state.repeatDelivered = true;
    return false;
  }
  // The reader's palette is copied for the full size of source_palette.
  if (paletteChanged) std::copy_n(raw.palette(), sizeof state.head.source_palette, state.head.source_palette);
  state.head.frame_bytes = static_cast<std::uint32_t>(raw.frameBytes());
  state.fetched = FrameView{state.frameBuffer.data(), static_cast<std::ptrdiff_t>(raw.rowStride()), raw.width(),
                            raw.height(), 8, state.head.source_palette};
  return paletteChanged;
}

}  // namespace zet
