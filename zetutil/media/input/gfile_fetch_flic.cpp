// Flic frames: 8-bit pictures decoded onto the previous one.
#include <algorithm>

#include "zetutil/media/flic/flic_reader.h"
#include "zetutil/media/input/gfile_fault_report.h"
#include "zetutil/media/input/gfile_fetch.h"

namespace zet {

bool fetchFlicFrame(GFileState& state) {
  FlicReaderRecord& flic = *state.flic;
  // The reader writes whole rows of `pitch` bytes, `rows` of them.
  if (state.frameBuffer.empty()) state.frameBuffer.assign(std::size_t{flic.pitch} * flic.rows, 0);
  bool paletteChanged = false;
  if (state.head.frames_read == 0) {
    for (std::uint32_t frame = 1; frame < state.firstFrame; ++frame) {
      reportSkip(state, frame);
      if (faulted([&] { flicReadNext(flic, state.frameBuffer.data()); })) reportFault(state.request, flicReadFault);
    }
    // The palette of the frames skipped is the one in force now.
    paletteChanged = state.firstFrame > 1;
  }
  FlicFrameResult result = FlicFrameResult::NotRead;
  if (faulted([&] { result = flicReadNext(flic, state.frameBuffer.data()); })) {
    reportFault(state.request, flicReadFault);
  }
  paletteChanged = paletteChanged || result == FlicFrameResult::PaletteChanged;
  if (paletteChanged) std::copy(std::begin(flic.palette), std::end(flic.palette), state.head.source_palette);
  state.head.frame_bytes = flic.frame_bytes;
  state.fetched = FrameView{state.frameBuffer.data(), static_cast<std::ptrdiff_t>(flic.pitch), flic.width,
                            flic.height, 8, state.head.source_palette};
  return paletteChanged;
}

}  // namespace zet
