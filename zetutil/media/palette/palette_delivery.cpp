/*
 * Delivers each frame as 8-bit palette indices into the record's delivered buffer. For each frame,
 * deliverIndexedFrame either takes the source's own palette or, when the countdown runs out, calls
 * buildPalette. buildPalette fills the current range by analysing coming frames through a second
 * record, opened once and kept in PaletteState until it ends. chooseMapping then picks a remap
 * table for pictures of 8 bits or fewer, or a colour cache for deeper ones, and drops stale tables
 * when the palette changed. writeIndices writes the visible window row by row, and
 * resetPaletteWork returns all of this to its state after open.
 */
#include "zetutil/media/palette/palette_delivery.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "zetutil/media/input/gfile_open.h"
#include "zetutil/media/palette/halftone.h"
#include "zetutil/media/palette/index_rows.h"
#include "zetutil/media/palette/palette_analysis.h"
#include "zetutil/media/palette/palette_settings.h"
#include "zetutil/media/palette/palette_window.h"
#include "zetutil/media/palette/static_colours.h"

namespace zet {
namespace {

// Countdowns above this mean the palette source has nothing more to give.
constexpr std::uint32_t kLongestCountdown = 32767;

// True only with no palette file, mode 0, a source of at most 8 bits and at least
// kTakePaletteFrames (32000) frames per palette; otherwise palettes are built.
bool takesSourcePalette(const GFileState& state) {
  const PaletteSettings& settings = state.request.palette;
  return state.request.paletteFile.empty() && settings.mode == kTakeSourcePalette && state.head.bits <= 8 &&
         settings.framesPerPalette >= kTakePaletteFrames;
}

bool halftones(const GFileState& state, const FrameView& picture) {
  const std::uint32_t setting = state.request.palette.halftoning;
  // For example, a 24-bit picture in a 10-frame source is halftoned under setting 0, but one in a
  // 9-frame source is not.
  return setting == 1 || (setting == 0 && picture.depth > 8 && state.head.frames > 9);
}

// The record that analyses the coming frames: the source again, at the
// record's own settings, or the palette file as an 8-bit source of its own
// palette. Null when it does not open.
GFile* openPaletteSource(const GFileState& state) {
  // Rotation and the palette file are cleared, so the analysing record fills the range as given
  // and opens no palette file of its own.
  OpenRequest request = state.openedWith;
  request.palette.rotating = 0;
  request.paletteFile.clear();
  request.statusVerb = "Analyzing colors in";
  request.listChain.clear();
  if (state.openedWith.paletteFile.empty()) return openSource(state.head.name, request);
  // A palette file is read unscaled, uncropped, over its whole frame range, never halftoned, and
  // with its own palette taken.
  request.flags = 1;
  request.palette.mode = kTakeSourcePalette;
  request.scaleWidth = request.scaleHeight = 0;
  request.cropLeft = request.cropTop = request.cropWidth = request.cropHeight = 0;
  request.firstFrame = request.lastFrame = 0;
  request.palette.halftoning = 2;
  return openSource(state.openedWith.paletteFile.c_str(), request);
}

void closePaletteSource(PaletteState& work) {
  if (work.paletteSource) closeSource(work.paletteSource);
  work.paletteSource = nullptr;
}

// The frame delivered last and how the window lies over the picture.
DeliveredIndices previousFrame(const GFileState& state) {
  const GFile& head = state.head;
  const OpenRequest& request = state.request;
  // Saturates a 64-bit difference into int32 range instead of letting the narrowing cast wrap.
  auto margin = [](std::int64_t value) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
  };
  DeliveredIndices previous;
  previous.pixels = state.delivered.data();
  previous.width = head.width;
  previous.height = head.height;
  previous.pitch = head.pitch;
  previous.left = request.cropLeft;
  previous.top = request.cropTop;
  // Columns of the scaled picture right of the window, e.g. 640 - 16 - 600 = 24.
  previous.rightMargin = margin(std::int64_t{head.scaled_width} - request.cropLeft - head.width);
  previous.bottomMargin = margin(std::int64_t{head.scaled_height} - request.cropTop - head.height);
  return previous;
}

// Builds the next palette into `palette`. Whether the current range's
// colours changed; false without a build. `opened` false: the palette
// source did not open.
bool buildPalette(GFileState& state, const FrameFilters& filters, bool& opened) {
  GFile& head = state.head;
  PaletteState& work = state.paletteWork;
  const PaletteSettings& settings = state.request.palette;
  opened = true;
  // The first build copies the whole source palette. Later builds restore only the entries outside
  // [start, start + size), so the range keeps the previous palette's colours.
  if (!work.builtOnce) {
    std::copy_n(head.source_palette, sizeof head.palette, head.palette);
  } else {
    std::copy_n(head.source_palette, 3 * settings.start, head.palette);
    const std::uint32_t end = settings.start + settings.size;
    std::copy_n(head.source_palette + 3 * end, 3 * (256 - end), head.palette + 3 * end);
  }
  work.builtOnce = true;
  // Forced after the copy, so the static colours win in entries 0..9 and 246..255.
  if (settings.systemColours == kForceStaticColours) putStaticColours(head.palette);
  head.palette_changed = 1;

  if (!work.paletteSource) work.paletteSource = openPaletteSource(state);
  if (!work.paletteSource) {
    reportStatus(state.request, 2, "Error opening palette graphics file.");
    // With countdown 0 and noMorePalettes still false, the next frame's test matches again and
    // retries the open.
    work.countdown = 0;  // the next frame tries again
    opened = false;
    return false;
  }
  PaletteState& sourceWork = stateOf(work.paletteSource).paletteWork;
  if (settings.rotating > 0) {
    // Consecutive palettes share the fixed part and alternate the rest.
    work.rangeStart = settings.start + (work.phase == 0 ? 0 : settings.rotating);
    // E.g. start 10, size 100, rotating 20: phase 0 fills 10..89, phase 1 fills 30..109, and
    // 30..89 is filled every time.
    work.rangeCount = settings.size - settings.rotating;
    work.phase ^= 1;
  }
  sourceWork.rangeStart = work.rangeStart;
  sourceWork.rangeCount = work.rangeCount;

  // Snapshot taken after the restore and static colours, so the comparison below sees only what
  // the analysis changed.
  std::uint8_t before[768];
  std::copy_n(head.palette, sizeof before, before);
  const bool fromFile = !state.openedWith.paletteFile.empty();
  const FrameFilters neutral{};
  const DeliveredIndices previous = previousFrame(state);
  // No previous frame is passed until output_frame exceeds 1. Frames from a palette file are
  // analysed with neutral filters; the request's filters apply only when the source itself is
  // analysed.
  const std::uint32_t frames = analysePalette(work.paletteSource, head.palette,
                                              head.output_frame > 1 ? &previous : nullptr,
                                              fromFile ? neutral : filters);
  // The countdown counts the frames after this one that the palette covers.
  if (frames == 0 || frames - 1 > kLongestCountdown) {
    closePaletteSource(work);
    work.noMorePalettes = true;
  } else {
    work.countdown = frames - 1;
  }
  // Only the current range counts; entries outside it were set by the restore and the static
  // colours above.
  return std::memcmp(before + 3 * work.rangeStart, head.palette + 3 * work.rangeStart, 3 * work.rangeCount) != 0;
}

// The mapping of `picture` onto the palette: indices through the remap
// table (or copied when `remapIndices` is false), deeper pixels through the
// colour cache. Tables are rebuilt when the palette `changed`.
IndexRowMapper chooseMapping(GFileState& state, const FrameView& picture, bool remapIndices, bool changed) {
  // With remapIndices false the mapper keeps its default kind and the indices are copied as they
  // are. A rebuilt remap table also drops the cache, and a deeper picture drops the remap table,
  // so each mapping is rebuilt against the palette in use.
  PaletteState& work = state.paletteWork;
  IndexRowMapper mapper;
  mapper.palette = state.head.palette;
  mapper.rangeStart = work.rangeStart;
  mapper.rangeCount = work.rangeCount;
  if (picture.depth <= 8) {
    if (!remapIndices) return mapper;
    if (changed || !work.remap) {
      work.cache.reset();
      work.remap = buildRemapTable(state.head.source_palette, state.head.palette, work.rangeStart, work.rangeCount);
    }
    mapper.kind = IndexRowMapper::Kind::kRemap;
    mapper.remap = &*work.remap;
    return mapper;
  }
  work.remap.reset();
  if (!work.cache) {
    work.cache = std::make_unique<ColourCache>();
  } else if (changed) {
    // Cached lookups name entries of the old palette, so they are cleared when the palette
    // changed.
    work.cache->clear();
  }
  mapper.kind = IndexRowMapper::Kind::kCache;
  mapper.cache = work.cache.get();
  return mapper;
}

void writeIndices(GFileState& state, const FrameView& picture, const VisibleWindow& window,
                  const IndexRowMapper& mapper) {
  const GFile& head = state.head;
  // Widened to size_t before multiplying by the pitch; the window is written at row spanY.placedAt
  // and column spanX.placedAt of the delivered buffer.
  std::uint8_t* out =
      state.delivered.data() + std::size_t{state.spanY.placedAt} * head.pitch + state.spanX.placedAt;
  for (std::uint32_t y = 0; y < window.height; ++y, out += head.pitch) {
    mapper.mapRow(picture, window.y + y, window.x, window.width, out);
  }
}

}  // namespace

bool deliverIndexedFrame(GFileState& state, const NextPicture& next, const FrameFilters& filters) {
  GFile& head = state.head;
  PaletteState& work = state.paletteWork;
  // A repeat delivery without a fresh picture marks the kept picture unusable, so the frame
  // delivered last stays.
  if (next.fresh) {
    work.picture = next.frame;
    work.pictureValid = true;
  } else if (state.repeatDelivered) {
    work.pictureValid = false;
  }
  // Cleared each frame and set again only when a palette is taken or built.
  head.palette_changed = 0;
  // Without a picture the frame delivered last stays, with its palette.
  if (!work.pictureValid) return true;

  bool changed = next.paletteChanged;
  bool remapIndices = true;
  if (takesSourcePalette(state)) {
    std::copy_n(head.source_palette, sizeof head.palette, head.palette);
    if (state.request.palette.systemColours == kForceStaticColours) putStaticColours(head.palette);
    head.palette_changed = changed ? 1 : 0;
    // Taken palettes need remapping only when static colours are forced or the range is not all
    // 256 entries; otherwise indices are copied.
    remapIndices = state.request.palette.systemColours == kForceStaticColours || work.rangeStart != 0 ||
                   work.rangeCount != 256;
  } else if (!work.noMorePalettes && work.countdown-- == 0) {
    bool opened = true;
    changed = buildPalette(state, filters, opened) || changed;
    if (!opened) return false;
  }

  FrameView picture = work.picture;
  VisibleWindow window = visibleWindowOf(state, picture);
  // A window with no pixels writes nothing and still counts as delivered.
  if (window.width == 0 || window.height == 0) return true;
  if (halftones(state, picture)) {
    // The halftoned picture holds only the window, so its origin becomes 0, 0.
    picture = halftoneWindow(picture, window, work.halftoned);
    window.x = window.y = 0;
  }
  writeIndices(state, picture, window, chooseMapping(state, picture, remapIndices, changed));
  return true;
}

void resetPaletteWork(GFileState& state) {
  PaletteState& work = state.paletteWork;
  const PaletteSettings& settings = state.request.palette;
  closePaletteSource(work);
  work.rangeStart = settings.start;
  // Matches phase 0 of the rotation in buildPalette.
  work.rangeCount = settings.size - settings.rotating;
  work.phase = 0;
  work.countdown = 0;
  work.noMorePalettes = false;
  work.builtOnce = false;
  work.remap.reset();
  work.cache.reset();
  work.pictureValid = false;
  work.pending = false;
}

}  // namespace zet
