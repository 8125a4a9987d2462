// House video frames: decoded by the reader and copied as 32-bit pixels.
#include "zetutil/media/input/gfile_detect.h"
#include "zetutil/media/input/gfile_fault_report.h"
#include "zetutil/media/input/gfile_fetch.h"
#include "zetutil/movra/reader/movra_reader.h"

namespace zet {
namespace {

// The first picture after open or reset is copied whole; later ones may
// copy only what changed.
constexpr std::uint32_t kFirstBlitFlags = 0x80000005;
constexpr std::uint32_t kBlitFlags = 5;

// After a fault the reader's state is unknown: it is closed and opened
// again, positioned on `frame`. When that fails the reader is gone and the
// last delivered frame repeats.
void reopenAt(GFileState& state, std::uint32_t frame) {
  MovraReader* faultedReader = state.movra;
  state.movra = nullptr;
  faulted([&] { MovraReaderClose(faultedReader); });
  if (faulted([&] { state.movra = openMovraReader(state); }) || !state.movra) {
    state.readerLost = true;
    return;
  }
  MovraReaderSeek(state.movra, frame, 0);
}

// The decoded picture into the frame buffer, or only its visible part
// straight into the delivered frame's window.
void copyPictureOut(GFileState& state) {
  const std::uint32_t flags = state.blitSinceReset ? kBlitFlags : kFirstBlitFlags;
  if (!state.copyIntoDelivered) {
    MovraReaderBlit(state.movra, state.frameBuffer.data(), static_cast<std::int32_t>(state.sourceSize.width * 4),
                    state.sourceSize.height, 0, 0, flags);
    return;
  }
  const WindowSpan& columns = state.spanX;
  const WindowSpan& rows = state.spanY;
  if (columns.count == 0 || rows.count == 0) return;
  const GFile& head = state.head;
  MovraReaderBlitRect(state.movra, state.delivered.data(), static_cast<std::int32_t>(head.pitch),
                      static_cast<std::uint32_t>(state.delivered.size() / head.pitch), columns.placedAt, rows.placedAt,
                      columns.first, rows.first, columns.count, rows.count, flags);
}

// Decodes the current frame and moves to the next; after a fault, the
// reader is opened again on the frame after the one that faulted.
bool decodeAndAdvance(GFileState& state, FaultPlace& place, bool copyPicture) {
  const std::uint32_t frame = state.movra->current_frame;
  const bool fault = faulted([&] {
    probeFetchFault(frame);
    MovraReaderDecode(state.movra);
    if (copyPicture) {
      copyPictureOut(state);
      state.head.frame_bytes = state.movra->frame_bytes;
    }
    MovraReaderNext(state.movra);
  });
  if (!fault) return true;
  reportFault(state.request, place);
  reopenAt(state, frame + 1);
  return false;
}

}  // namespace

bool fetchMovraFrame(GFileState& state) {
  const std::uint32_t width = state.sourceSize.width;
  const std::uint32_t height = state.sourceSize.height;
  if (!state.copyIntoDelivered && state.frameBuffer.empty()) {
    state.frameBuffer.assign(std::size_t{width} * height * 4, 0);
  }
  if (state.head.frames_read == 0) {
    for (std::uint32_t frame = 1; frame < state.firstFrame && !state.readerLost; ++frame) {
      reportSkip(state, frame);
      decodeAndAdvance(state, movraSkipFault, false);
    }
  }
  if (state.readerLost) {
    state.repeatDelivered = true;
    return false;
  }
  // A decode that faulted leaves what the reader had written in the frame
  // buffer, which is delivered as it stands.
  decodeAndAdvance(state, movraDecodeFault, true);
  state.blitSinceReset = true;
  state.deliveredByFetch = state.copyIntoDelivered;
  state.fetched = FrameView{state.frameBuffer.data(), static_cast<std::ptrdiff_t>(width) * 4, width, height, 32,
                            nullptr};
  return false;
}

}  // namespace zet
