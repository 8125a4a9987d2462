// The palette work's state inside an open record of 8-bit delivery: the
// range being filled, when the next palette is due, the record that
// analyses the coming frames, and the tables that map pixels.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "zetutil.h"
#include "zetutil/media/input/pipeline/frame_view.h"
#include "zetutil/media/palette/colour_cache.h"
#include "zetutil/media/palette/remap_table.h"

namespace zet {

struct PaletteState {
  PaletteState() = default;
  PaletteState(const PaletteState&) = delete;
  PaletteState& operator=(const PaletteState&) = delete;
  // Closes the palette source.
  ~PaletteState();

  // The range the next palette fills: [rangeStart, rangeStart + rangeCount).
  std::uint32_t rangeStart = 0, rangeCount = 256;
  std::uint32_t phase = 0;  // which part of the rotating entries comes next
  std::uint32_t countdown = 0;  // frames until the next palette; the first frame builds
  bool noMorePalettes = false;  // the palette source ended or was cancelled
  bool builtOnce = false;
  // The record that analyses the coming frames, open from the first build
  // until it ends.
  GFile* paletteSource = nullptr;

  std::optional<RemapTable> remap;   // sources of 8 bits or fewer
  std::unique_ptr<ColourCache> cache;  // deeper sources

  // The last picture fetched, kept for frames that repeat it; `pictureValid`
  // is false when a fetch failed and the buffers behind it are in doubt.
  FrameView picture{};
  bool pictureValid = false;
  bool pictureChanged = false;
  // As a palette source: the picture fetched and not yet counted.
  bool pending = false;

  std::vector<std::uint8_t> halftoned;
};

}  // namespace zet
