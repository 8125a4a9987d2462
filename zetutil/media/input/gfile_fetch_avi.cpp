// AVI frames: decoded by the AVI reader into a bottom-up bitmap.
#include <algorithm>
#include <limits>
#include <memory>

#include "zetutil/media/avi/avi_reader.h"
#include "zetutil/media/input/gfile_detect.h"
#include "zetutil/media/input/gfile_fault_report.h"
#include "zetutil/media/input/gfile_fetch.h"

namespace zet {

bool fetchAviFrame(GFileState& state) {
  GFile& head = state.head;
  const std::uint32_t frame = state.firstFrame - 1 + head.frames_read;  // counted from 0
  bool decoded = false;
  if (faulted([&] {
        probeFetchFault(frame + 1);
        decoded = state.avi->decodeFrame(frame);
      })) {
    reportFault(state.request, aviReadFault);
    head.frame_bytes = static_cast<std::uint32_t>(head.file_size / head.source_frames);
    // The reader's state is unknown after the fault: it is opened afresh,
    // and reads by frame number, so the next fetch goes on after this one.
    std::unique_ptr<avi::AviReader> faultedReader = std::move(state.avi);
    faulted([&] { faultedReader.reset(); });
    bool reopened = false;
    bool streamWithoutDecoder = false;
    if (faulted([&] { reopened = openAviReader(state, state.acceptedName, streamWithoutDecoder); }) || !reopened) {
      state.readerLost = true;
    }
    state.repeatDelivered = true;
    return false;
  }
  if (!decoded) {
    state.repeatDelivered = true;
    return false;
  }
  head.frame_bytes = static_cast<std::uint32_t>(
      std::min<std::uint64_t>(state.avi->frameBytes(frame), std::numeric_limits<std::uint32_t>::max()));
  const still::ImageDescriptor& picture = state.avi->picture();
  const bool indexed = picture.bits() <= 8;
  bool paletteChanged = false;
  if (indexed) {
    for (std::size_t i = 0; i < picture.colours.size(); ++i) {
      const std::uint8_t rgb[3] = {picture.colours[i].red, picture.colours[i].green, picture.colours[i].blue};
      for (int c = 0; c < 3; ++c) {
        paletteChanged = paletteChanged || head.source_palette[i * 3 + c] != rgb[c];
        head.source_palette[i * 3 + c] = rgb[c];
      }
    }
  }
  state.fetched = FrameView{picture.row(0), -static_cast<std::ptrdiff_t>(picture.pitch), picture.width(),
                            picture.height(), picture.bits(), indexed ? head.source_palette : nullptr};
  return paletteChanged;
}

}  // namespace zet
