/*
 * Builds a palette by fetching pictures of the palette source and counting their visible colours
 * into a histogram. Counting stops at the frame limit, at a source palette change or at the last
 * frame. The counts are then reduced into the part of the range that static colours do not hold,
 * and the resulting colours are placed against the previous frame's index weights. A fetched but
 * uncounted picture stays pending in the source's paletteWork, so the next call starts with it. An
 * 8-bit source in take-palette mode skips counting and copies its own palette range instead.
 */
#include "zetutil/media/palette/palette_analysis.h"

#include <algorithm>
#include <iterator>

#include "zetutil/media/input/gfile_record.h"
#include "zetutil/media/palette/box_reduction.h"
#include "zetutil/media/palette/colour_histogram.h"
#include "zetutil/media/palette/palette_change_minimiser.h"
#include "zetutil/media/palette/palette_settings.h"
#include "zetutil/media/palette/palette_window.h"
#include "zetutil/media/palette/static_colours.h"

namespace zet {
namespace {

// The next picture of the palette source becomes its pending one; a frame
// that only repeats the last picture is that picture again.
void fetchPending(GFileState& source, const FrameFilters& filters) {
  PaletteState& work = source.paletteWork;
  const NextPicture next = advanceToNextPicture(source, filters);
  // A plain repeat keeps the last picture valid, so it is counted again. A repeat that the source
  // marks as delivered invalidates the picture, so it adds nothing.
  if (next.fresh) {
    work.picture = next.frame;
    work.pictureValid = true;
  } else if (source.repeatDelivered) {
    work.pictureValid = false;
  }
  work.pictureChanged = next.paletteChanged;
  work.pending = true;
}

// The entries of the range the static colours keep, at its low and high
// end: those of 0..9 and 246..255 that lie in it.
struct Reserved {
  std::uint32_t low = 0, high = 0;
};

// Examples: start 0 and count 256 give low 10 and high 10; start 100 and count 50 give neither;
// start 240 and count 16 give high 10.
Reserved reservedEntries(std::uint32_t start, std::uint32_t count) {
  Reserved reserved;
  if (start < 10) reserved.low = 10 - start;
  if (start + count > 246) reserved.high = start + count - 246;
  return reserved;
}

}  // namespace

void countIndexWeights(const DeliveredIndices& previous, std::uint64_t* weights) {
  const std::uint32_t width = previous.width, height = previous.height;
  // A negative position or margin is the number of window pixels past that edge, clipped to limit;
  // zero or positive gives 0. For example, left -5 with width 100 gives 5.
  auto outside = [](std::int32_t value, std::uint32_t limit) {
    return value < 0 ? std::min<std::uint32_t>(static_cast<std::uint32_t>(-static_cast<std::int64_t>(value)), limit) : 0u;
  };
  const std::uint32_t left = outside(previous.left, width);
  // Clipping right and bottom to what left and top leave keeps visibleWidth and visibleHeight from
  // going below zero.
  const std::uint32_t right = outside(previous.rightMargin, width - left);
  const std::uint32_t top = outside(previous.top, height);
  const std::uint32_t bottom = outside(previous.bottomMargin, height - top);
  const std::uint32_t visibleWidth = width - left - right, visibleHeight = height - top - bottom;
  for (std::uint32_t y = top; y < top + visibleHeight; ++y) {
    const std::uint8_t* row = previous.pixels + std::size_t{y} * previous.pitch;
    for (std::uint32_t x = left; x < left + visibleWidth; ++x) ++weights[row[x]];
  }
  // Every window pixel that does not lie over the picture is counted for index 0.
  weights[0] += std::uint64_t{width} * height - std::uint64_t{visibleWidth} * visibleHeight;
}

std::uint32_t analysePalette(GFile* file, std::uint8_t* palette, const DeliveredIndices* previous,
                             const FrameFilters& filters) {
  GFileState& source = stateOf(file);
  PaletteState& work = source.paletteWork;
  const PaletteSettings& settings = source.request.palette;
  const GFile& head = source.head;
  if (!work.pending) fetchPending(source, filters);

  const std::uint32_t start = work.rangeStart, count = work.rangeCount;
  // An 8-bit source whose palette is taken gives its own colours.
  if (settings.mode == kTakeSourcePalette && settings.framesPerPalette >= kTakePaletteFrames && head.bits <= 8) {
    std::copy_n(head.source_palette + 3 * start, 3 * count, palette + 3 * start);
    if (settings.systemColours == kForceStaticColours) putStaticColours(palette);
    work.pending = false;
    // One frame counts as analysed unless this was the last one.
    return head.last_frame ? kPaletteSourceEnded : 1;
  }

  ColourHistogram histogram;
  std::uint32_t counted = 0;
  std::uint32_t result = 0;
  for (;;) {
    if (!work.pending) fetchPending(source, filters);
    // A new source palette starts the next analysis.
    if (settings.mode == kFollowPaletteChanges && counted > 0 && work.pictureChanged) {
      result = counted;
      break;
    }
    // Level 1 is reported for the first frame of an analysis and level 0 afterwards.
    if (reportStatus(source.request, counted == 0 ? 1 : 0, "%s frame %li of %li...", source.request.statusVerb.c_str(),
                     static_cast<long>(head.frames_read), static_cast<long>(head.frames)) != 0) {
      // Stopping here leaves the picture pending, so it is neither lost nor counted twice.
      return 0;
    }
    if (work.pictureValid) {
      const VisibleWindow window = visibleWindowOf(source, work.picture);
      histogram.countWindow(work.picture, window);
    }
    work.pending = false;
    ++counted;
    if (head.last_frame) {
      result = kPaletteSourceEnded;
      break;
    }
    if (counted >= settings.framesPerPalette) {
      result = counted;
      break;
    }
  }

  Reserved reserved;
  if (settings.systemColours != kNoStaticColours) {
    reserved = reservedEntries(start, count);
    putStaticColours(palette);
  }
  // A range that the static colours fill entirely has nothing to reduce into.
  if (reserved.low + reserved.high >= count) return result;
  const std::uint32_t first = start + reserved.low;
  const std::uint32_t k = count - reserved.low - reserved.high;
  std::vector<std::uint64_t>& counts = histogram.counts();
  // Zeroing the counts of the colours already in the reserved entries stops the reduction from
  // spending slots on them; this reads the palette after putStaticColours has written it.
  for (std::uint32_t i = start; i < first; ++i) {
    counts[colourIndex6(palette[3 * i], palette[3 * i + 1], palette[3 * i + 2])] = 0;
  }
  for (std::uint32_t i = first + k; i < start + count; ++i) {
    counts[colourIndex6(palette[3 * i], palette[3 * i + 1], palette[3 * i + 2])] = 0;
  }
  std::uint64_t weights[256] = {};
  // Without a previous frame every weight stays 0, so each placement costs nothing.
  if (previous && previous->pixels) countIndexWeights(*previous, weights);
  const std::vector<Rgb> colours = reduceColours(counts, k, source.request.callback);
  // An empty reduction leaves the unreserved entries as they were.
  if (!colours.empty()) placeWithFewestChanges(colours, palette, first, k, weights, source.request.callback);
  return result;
}

}  // namespace zet
