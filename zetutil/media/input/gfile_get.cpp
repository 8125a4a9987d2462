#include "zetutil/media/input/gfile_get.h"

#include <algorithm>
#include <limits>

#include "zetutil/media/input/gfile_fetch.h"
#include "zetutil/media/input/gfile_rates.h"
#include "zetutil/media/input/open_flags.h"
#include "zetutil/media/input/pipeline/deinterlace.h"
#include "zetutil/media/input/pipeline/row_converters.h"
#include "zetutil/media/input/pipeline/scaling_plan.h"
#include "zetutil/media/palette/palette_delivery.h"

namespace zet {
namespace {

// A count of source frames as output frames: count x rate / play rate.
std::int64_t atOutputRate(const GFile& head, std::uint64_t count) {
  const std::uint64_t divisor = std::uint64_t{head.play_num} * head.rate_den;
  if (divisor == 0) return 0;
  const WideCount product = WideCount{count} * head.rate_num * head.play_den / divisor;
  return static_cast<std::int64_t>(std::min<WideCount>(product, std::numeric_limits<std::int64_t>::max()));
}

// "%s frame %li of %li..."; a non-zero answer stops the call.
bool progressAsksToStop(const GFileState& state) {
  if (!state.request.callback) return false;
  const GFile& head = state.head;
  const std::int64_t done = atOutputRate(head, std::uint64_t{head.frames_read} + state.firstFrame - 1);
  const std::int64_t total = atOutputRate(head, std::uint64_t{head.frames} + state.firstFrame - 1);
  const char* verb = state.request.statusVerb.c_str();
  return reportStatus(state.request, 0, "%s frame %lli of %lli...", verb, static_cast<long long>(done + 1),
                      static_cast<long long>(total)) != 0;
}

// Source frames to have fetched before output frame `output_frame` goes out.
bool needsAnotherFetch(const GFile& head) {
  if (head.frames_read >= head.frames) return false;
  const std::uint64_t divisor = std::uint64_t{head.play_den} * head.rate_num;
  const WideCount due = WideCount{head.output_frame} * head.play_num * head.rate_den / divisor + 1;
  return head.frames_read < due;
}

ScalingFilter scalingFilterOf(std::uint32_t flags) {
  if (flags & kOpenBoxFilter) return ScalingFilter::kBox;
  if (flags & kOpenLinearFilter) return ScalingFilter::kLinear;
  return ScalingFilter::kCubic;
}

// The stages that the open and `filters` ask for between a fetched frame
// of `source` size and the scaled picture.
struct StagePlan {
  ScalingPlan scaling;
  bool deinterlacing = false;
  bool colouring = false;

  bool any() const { return scaling.toIntermediate || scaling.toScaled || deinterlacing || colouring; }
};

StagePlan planStages(const GFileState& state, const FrameFilters& filters, FrameSize source, FrameSize scaled) {
  const std::uint32_t flags = state.request.flags;
  StagePlan stages;
  stages.scaling = planScaling(source, scaled, filters.smoothing & 0xFFFF, filters.smoothing >> 16, blendOnly(flags));
  stages.deinterlacing = deinterlaces(flags, scaled.height);
  stages.colouring = anyColourFilterAsked(filters.colours);
  return stages;
}

// Runs the stages that the open and `filters` ask for on the fetched frame;
// the frame to deliver, which is the fetched one when no stage runs.
FrameView processFetchedFrame(GFileState& state, const FrameFilters& filters, FrameSize scaled) {
  const FrameSize source{state.fetched.width, state.fetched.height};
  const std::uint32_t flags = state.request.flags;
  const StagePlan stages = planStages(state, filters, source, scaled);
  if (!stages.any()) return state.fetched;
  const ScalingPlan& plan = stages.scaling;
  const bool deinterlacing = stages.deinterlacing;
  const bool colouring = stages.colouring;

  // The work buffers hold the scaled picture and the intermediate one; a
  // frame that is not resampled already has the scaled size.
  WorkFrames& work = state.work;
  work.reserve(scaled.width, scaled.height);
  if (plan.toIntermediate) work.reserve(plan.intermediate.width, plan.intermediate.height);
  const ScalingFilter filter = scalingFilterOf(flags);
  bool inWork = false;
  if (plan.toIntermediate) {
    Resampler& resampler = state.toIntermediate.prepare(plan.intermediate.width, plan.intermediate.height,
                                                        source.width, source.height, filter);
    resampler.scale(state.fetched, work.other(), std::size_t{plan.intermediate.width} * 4);
    work.flip();
    inWork = true;
  }
  if (plan.toScaled) {
    const FrameSize from = plan.toIntermediate ? plan.intermediate : source;
    Resampler& resampler = state.toScaled.prepare(scaled.width, scaled.height, from.width, from.height, filter);
    if (inWork) {
      resampler.scale(work.current(), std::size_t{from.width} * 4, work.other(), std::size_t{scaled.width} * 4);
    } else {
      resampler.scale(state.fetched, work.other(), std::size_t{scaled.width} * 4);
    }
    work.flip();
    inWork = true;
  }
  if (!inWork) {
    // The later stages work on 32-bit pixels with their alpha.
    const RowConverter convert = rowConverterFor(state.fetched.depth, true);
    for (std::uint32_t y = 0; y < source.height; ++y) {
      convert(state.fetched, y, 0, source.width, work.current() + std::size_t{y} * source.width);
    }
  }
  if (deinterlacing) {
    deinterlace(work.current(), work.other(), scaled.width, scaled.height, flags);
    work.flip();
  }
  if (colouring) runColourFilters(filters.colours, work, scaled.width, scaled.height);
  return FrameView{reinterpret_cast<const std::uint8_t*>(work.current()),
                   static_cast<std::ptrdiff_t>(scaled.width) * 4, scaled.width, scaled.height, 32, nullptr};
}

void ensureDeliveredBuffer(GFileState& state) {
  if (!state.delivered.empty()) return;
  const std::size_t rows = (std::size_t{state.head.height} + 3) & ~std::size_t{3};
  state.delivered.assign(rows * state.head.pitch, 0);
  state.head.pixels = state.delivered.data();
}

// Copies the visible part of the window, row by row, into the delivered frame.
void copyVisibleWindow(GFileState& state, const FrameView& frame) {
  const GFile& head = state.head;
  const WindowSpan& columns = state.spanX;
  const WindowSpan& rows = state.spanY;
  if (columns.count == 0 || rows.count == 0) return;
  // The frame may be smaller than the scaled picture when a reader
  // delivered less than it announced; the window never reads past it.
  if (columns.first + columns.count > frame.width || rows.first + rows.count > frame.height) return;
  const RowConverter convert = rowConverterFor(frame.depth, head.want_alpha && head.has_alpha);
  if (!convert) return;
  std::uint8_t* out = state.delivered.data() + std::size_t{rows.placedAt} * head.pitch + std::size_t{columns.placedAt} * 4;
  for (std::uint32_t y = 0; y < rows.count; ++y, out += head.pitch) {
    convert(frame, rows.first + y, columns.first, columns.count, reinterpret_cast<std::uint32_t*>(out));
  }
}

}  // namespace

NextPicture advanceToNextPicture(GFileState& state, const FrameFilters& filters) {
  GFile& head = state.head;
  bool fetchedAny = false;
  bool paletteChanged = false;
  // The first call fetches one frame; later ones drop frames for a slower
  // output rate and fetch none to repeat a frame for a faster one.
  if (head.frames_read == 0) {
    paletteChanged = fetchSourceFrame(state, filters);
    fetchedAny = true;
  } else {
    while (!head.last_frame && needsAnotherFetch(head)) {
      paletteChanged = fetchSourceFrame(state, filters) || paletteChanged;
      fetchedAny = true;
    }
  }
  ++head.output_frame;
  head.last_frame = head.output_frame >= head.output_frames ? 1 : 0;
  head.palette_changed = paletteChanged ? 1 : 0;

  NextPicture next;
  next.paletteChanged = paletteChanged;
  // A frame that was not fetched again, or could not be, is the one
  // delivered last: the buffer already holds it.
  next.fresh = fetchedAny && !state.repeatDelivered && !state.deliveredByFetch;
  if (next.fresh) {
    // A list's entries have run every stage; the list only places their
    // pictures in its window.
    const FrameSize scaled{head.scaled_width, head.scaled_height};
    next.frame = state.list ? state.fetched : processFetchedFrame(state, filters, scaled);
  }
  return next;
}

std::int32_t deliverNextFrame(GFile* file, const FrameFilters& filters) {
  GFileState& state = stateOf(file);
  GFile& head = state.head;
  if (progressAsksToStop(state)) return 0;

  ensureDeliveredBuffer(state);
  if (!head.true_color) return deliverIndexedFrame(state, advanceToNextPicture(state, filters), filters) ? 1 : 0;
  // A house video picture that needs no stage is copied by the reader
  // straight into the delivered frame's window: the copy through a frame
  // buffer would cost as much as the decoder's own conversion. Alpha the
  // caller did not ask for is left out by the converter, so a movie with
  // alpha takes that road only when alpha is wanted.
  const FrameSize scaled{head.scaled_width, head.scaled_height};
  state.copyIntoDelivered = state.movra && (!head.has_alpha || head.want_alpha) &&
                            !planStages(state, filters, {state.sourceSize.width, state.sourceSize.height}, scaled).any();
  state.deliveredByFetch = false;
  const NextPicture next = advanceToNextPicture(state, filters);
  if (next.fresh) copyVisibleWindow(state, next.frame);
  return 1;
}

}  // namespace zet
