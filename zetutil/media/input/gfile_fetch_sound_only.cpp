// Sound-only sources: every picture is the same 4 x 4 block of index 0.
#include "zetutil/media/input/gfile_fetch.h"

namespace zet {
namespace {

constexpr std::uint32_t kSide = 4;

}  // namespace

bool fetchSoundOnlyFrame(GFileState& state) {
  const bool first = state.frameBuffer.empty();
  if (first) state.frameBuffer.assign(kSide * kSide, 0);
  state.fetched = FrameView{state.frameBuffer.data(), static_cast<std::ptrdiff_t>(kSide), kSide, kSide, 8,
                            state.head.source_palette};
  return first;
}

}  // namespace zet
