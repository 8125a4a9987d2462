/*
 * Keeps one bitmap as a top-down grid of ImageColor pixels, each carrying colour channels and a
 * palette Index, together with the file headers and a palette whose first paletteCount_ entries
 * are meaningful. Initialise, SizeCanvas, OffsetImage and DrawImage fill any new or uncovered area
 * with backgroundColor_. Each method that changes the grid ends in pixelsChanged, which refreshes
 * the used-colour lists only while autoUpdateUsedColors_ is on. The background and transparent
 * colours are copies of palette entries taken when they are set, so later edits through
 * setPaletteEntry change neither them nor the pixels. Sizes are checked against kMaxImageDimension
 * before any grid is allocated.
 */
#include "varnel/falqui_image.h"

#include <algorithm>
#include <stdexcept>

namespace varnel {

// The default object is an empty 0 x 0 8-bit image, so palette_ already holds 256 entries and the
// background has index 0.
FalquiImageClass::FalquiImageClass() { Initialise(0, 0, 8); }

void FalquiImageClass::Initialise(std::int32_t Width, std::int32_t Height, std::int16_t BitCount) {
  // Zero sides are accepted here, unlike LoadBMP, which needs 1 to kMaxImageDimension on each
  // side.
  if (Width < 0 || Height < 0 || Width > kMaxImageDimension || Height > kMaxImageDimension) {
    throw std::invalid_argument("image size out of range");
  }
  if (BitCount != 8 && BitCount != 24) throw std::invalid_argument("only 8-bit and 24-bit images exist");
  // Paths and headers are reset, so a reused object forgets its earlier file, and SaveBMP then
  // needs a path to be given.
  loadPath_.clear();
  savePath_.clear();
  fileHeader_ = BitmapFileHeader();
  infoHeader_ = BitmapInfoHeader();
  infoHeader_.Width = Width;
  infoHeader_.Height = Height;
  infoHeader_.BitCount = static_cast<std::uint16_t>(BitCount);
  if (BitCount == 8) {
    paletteCount_ = kPaletteSize;
    palette_.assign(kPaletteSize, PaletteEntry());
    // The pixels start after both headers and the palette, at 4 bytes per entry for all 256
    // entries.
    fileHeader_.PixelDataOffset = kFileHeaderBytes + kInfoHeaderBytes + 4 * kPaletteSize;
    backgroundColor_ = colorOfIndex(0);
  } else {
    // A 24-bit image has no meaningful palette entries, whether made here or loaded.
    paletteCount_ = 0;
    // One placeholder entry keeps palette_ non-empty. isPaletteIndex still rejects every index,
    // because it tests the bit count first.
    palette_.assign(1, PaletteEntry());
    fileHeader_.PixelDataOffset = kFileHeaderBytes + kInfoHeaderBytes;
    // Index -1 marks a colour with no palette index; DrawImage then compares transparency by
    // colour instead of by index.
    backgroundColor_ = ImageColor{0, 0, 0, -1};
  }
  pixels_.assign(static_cast<std::size_t>(Width) * static_cast<std::size_t>(Height), ImageColor());
  transparentColor_ = backgroundColor_;
  pixelsChanged();
}

bool FalquiImageClass::isPaletteIndex(int index) const {
  // The bound is palette_.size(), which is 256 for 8-bit images, not paletteCount_. An index past
  // the meaningful entries is therefore accepted and yields whatever that slot holds.
  return bitCount() == 8 && index >= 0 && index < static_cast<int>(palette_.size());
}

ImageColor FalquiImageClass::colorOfIndex(std::int16_t index) const {
  // at() throws std::out_of_range for a bad index; the Set...ByIndex callers check isPaletteIndex
  // first.
  const PaletteEntry& entry = palette_.at(static_cast<std::size_t>(index));
  return ImageColor{entry.Blue, entry.Green, entry.Red, index};
}

Status FalquiImageClass::SetTransparentColorByIndex(std::int16_t iIndex) {
  if (!isPaletteIndex(iIndex)) {
    return Status::failure("The transparent colour index " + std::to_string(iIndex) + " is not in the palette.");
  }
  transparentColor_ = colorOfIndex(iIndex);
  return Status::success();
}

Status FalquiImageClass::SetBackgroundColorByIndex(std::int16_t iIndex, bool ReplaceExistingPixels) {
  if (!isPaletteIndex(iIndex)) {
    return Status::failure("The background colour index " + std::to_string(iIndex) + " is not in the palette.");
  }
  const ImageColor replacement = colorOfIndex(iIndex);
  if (ReplaceExistingPixels) {
    for (ImageColor& pixel : pixels_) {
      // Pixels are matched by Index alone, ignoring their colour. Example: with background index 0
      // and iIndex 5, every index-0 pixel takes entry 5's colour and index.
      if (pixel.Index == backgroundColor_.Index) pixel = replacement;
    }
    pixelsChanged();
  }
  // The background is assigned only after the loop, because the loop must compare pixels against
  // the old index.
  backgroundColor_ = replacement;
  return Status::success();
}

void FalquiImageClass::SizeCanvas(std::int32_t NewWidth, std::int32_t NewHeight) {
  if (NewWidth < 0 || NewHeight < 0 || NewWidth > kMaxImageDimension || NewHeight > kMaxImageDimension) {
    throw std::invalid_argument("canvas size out of range");
  }
  // The new grid starts as background, and the loop copies the overlapping top-left rectangle row
  // by row. Example: 4 x 3 resized to 2 x 5 copies 2 pixels in each of rows 0 to 2, while rows 3
  // and 4 stay background.
  std::vector<ImageColor> resized(static_cast<std::size_t>(NewWidth) * static_cast<std::size_t>(NewHeight),
                                  backgroundColor_);
  const std::int32_t keptWidth = std::min(width(), NewWidth);
  const std::int32_t keptHeight = std::min(height(), NewHeight);
  for (std::int32_t y = 0; y < keptHeight; ++y) {
    // offsetOf still uses the old width, because infoHeader_ is updated only after the copy;
    // reversing that order would read the wrong rows.
    const auto source = pixels_.begin() + static_cast<std::ptrdiff_t>(offsetOf(0, y));
    std::copy(source, source + keptWidth, resized.begin() + static_cast<std::ptrdiff_t>(y) * NewWidth);
  }
  pixels_ = std::move(resized);
  infoHeader_.Width = NewWidth;
  infoHeader_.Height = NewHeight;
  pixelsChanged();
}

void FalquiImageClass::OffsetImage(std::int32_t OffsetX, std::int32_t OffsetY) {
  // Destination (x, y) reads source (x - OffsetX, y - OffsetY), and anything sourced from outside
  // the grid stays background. Example: offset (2, 0) on width 5 leaves columns 0 and 1 as
  // background, and column 2 takes the old column 0.
  std::vector<ImageColor> moved(pixels_.size(), backgroundColor_);
  for (std::int32_t y = 0; y < height(); ++y) {
    for (std::int32_t x = 0; x < width(); ++x) {
      // 64-bit sums: an offset near the 32-bit limits must not wrap into the grid.
      const std::int64_t sourceX = static_cast<std::int64_t>(x) - OffsetX;
      const std::int64_t sourceY = static_cast<std::int64_t>(y) - OffsetY;
      if (sourceX >= 0 && sourceX < width() && sourceY >= 0 && sourceY < height()) {
        moved[offsetOf(x, y)] =
            pixels_[offsetOf(static_cast<std::int32_t>(sourceX), static_cast<std::int32_t>(sourceY))];
      }
    }
  }
  pixels_ = std::move(moved);
  pixelsChanged();
}

void FalquiImageClass::UpdateUsedColors(bool AllowDuplicates) {
  usedColors_.clear();
  // Counts are sized to paletteCount_, with a negative count treated as 0. Pixels whose Index
  // falls outside, such as -1, are not counted but still enter usedColors_.
  usageCounts_.assign(static_cast<std::size_t>(std::max<std::int16_t>(paletteCount_, 0)), 0);
  for (const ImageColor& pixel : pixels_) {
    if (pixel.Index >= 0 && pixel.Index < paletteCount_) ++usageCounts_[static_cast<std::size_t>(pixel.Index)];
    // This is a linear search for each pixel, so the cost grows with pixels times distinct
    // colours. With AllowDuplicates, the same colour under two indexes is kept twice; without it,
    // the first index seen stands for that colour.
    const bool found = std::any_of(usedColors_.begin(), usedColors_.end(), [&](const ImageColor& used) {
      return used.sameColorAs(pixel) && (!AllowDuplicates || used.Index == pixel.Index);
    });
    if (!found) usedColors_.push_back(pixel);
  }
}

bool FalquiImageClass::contains(std::int32_t x, std::int32_t y) const {
  return x >= 0 && y >= 0 && x < width() && y < height();
}

std::size_t FalquiImageClass::offsetOf(std::int32_t x, std::int32_t y) const {
  // Row-major with the top row first. There is no bounds check, so callers must test contains or
  // loop within width() and height().
  return static_cast<std::size_t>(y) * static_cast<std::size_t>(width()) + static_cast<std::size_t>(x);
}

ImageColor FalquiImageClass::pixel(std::int32_t x, std::int32_t y) const {
  if (!contains(x, y)) throw std::out_of_range("pixel outside the image");
  return pixels_[offsetOf(x, y)];
}

void FalquiImageClass::setPixel(std::int32_t x, std::int32_t y, const ImageColor& color) {
  if (!contains(x, y)) throw std::out_of_range("pixel outside the image");
  pixels_[offsetOf(x, y)] = color;
  pixelsChanged();
}

// Reads any of the stored entries, including those past paletteCount().
PaletteEntry FalquiImageClass::paletteEntry(int index) const { return palette_.at(static_cast<std::size_t>(index)); }

void FalquiImageClass::setPaletteEntry(int index, const PaletteEntry& entry) {
  // Neither paletteCount_ nor the pixels change, so pixels keep the colour values they already
  // carry.
  palette_.at(static_cast<std::size_t>(index)) = entry;
}

Status FalquiImageClass::setPixels(std::vector<ImageColor> pixels, std::int32_t width, std::int32_t height) {
  if (width < 0 || height < 0 || width > kMaxImageDimension || height > kMaxImageDimension ||
      pixels.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) {
    return Status::failure("The pixel grid does not have the size given.");
  }
  pixels_ = std::move(pixels);
  infoHeader_.Width = width;
  infoHeader_.Height = height;
  pixelsChanged();
  return Status::success();
}

Status FalquiImageClass::setPalette(const Palette& palette) {
  if (bitCount() != 8) return Status::failure("A 24-bit image has no palette.");
  if (palette.size() > static_cast<std::size_t>(kPaletteSize)) {
    return Status::failure("A palette holds at most 256 entries.");
  }
  palette_ = palette;
  // The file always carries 256 entries; the rest stay black.
  palette_.resize(kPaletteSize);
  // The count is the given size, so an empty palette gives paletteCount_ 0 while the 256 slots
  // remain.
  paletteCount_ = static_cast<std::int16_t>(palette.size());
  return Status::success();
}

Status FalquiImageClass::storePaletteColor(const ImageColor& color) {
  if (!isPaletteIndex(color.Index)) {
    return Status::failure("The colour index " + std::to_string(color.Index) + " is not in the palette.");
  }
  // Entries between the old count and Index are filled with the background colour. Example: with
  // paletteCount_ 3 and Index 6, entries 3 to 5 become background, entry 6 takes the colour, and
  // the count becomes 7. An Index below the count only overwrites that entry.
  const PaletteEntry filler{backgroundColor_.Blue, backgroundColor_.Green, backgroundColor_.Red};
  for (int index = std::max<int>(paletteCount_, 0); index < color.Index; ++index) {
    palette_[static_cast<std::size_t>(index)] = filler;
  }
  palette_[static_cast<std::size_t>(color.Index)] = PaletteEntry{color.Blue, color.Green, color.Red};
  paletteCount_ = std::max<std::int16_t>(paletteCount_, static_cast<std::int16_t>(color.Index + 1));
  return Status::success();
}

int FalquiImageClass::findPaletteColor(std::uint8_t red, std::uint8_t green, std::uint8_t blue) const {
  // Only the meaningful entries are searched, and the lowest matching index wins.
  for (int index = 0; index < paletteCount_; ++index) {
    const PaletteEntry& entry = palette_[static_cast<std::size_t>(index)];
    if (entry.Red == red && entry.Green == green && entry.Blue == blue) return index;
  }
  return -1;
}

void FalquiImageClass::ClearToBackground() {
  std::fill(pixels_.begin(), pixels_.end(), backgroundColor_);
  pixelsChanged();
}

void FalquiImageClass::DrawImage(const FalquiImageClass& source, bool UseTransparency) {
  const ImageColor& transparent = source.transparentColor();
  // Only the overlap is drawn: a larger source is clipped, and destination pixels outside the
  // overlap keep their values.
  const std::int32_t commonWidth = std::min(width(), source.width());
  const std::int32_t commonHeight = std::min(height(), source.height());
  for (std::int32_t y = 0; y < commonHeight; ++y) {
    for (std::int32_t x = 0; x < commonWidth; ++x) {
      const ImageColor& drawn = source.pixels_[source.offsetOf(x, y)];
      if (UseTransparency) {
        const bool skipped =
            transparent.Index == -1 ? drawn.sameColorAs(transparent) : drawn.Index == transparent.Index;
        if (skipped) continue;
      }
      pixels_[offsetOf(x, y)] = drawn;
    }
  }
  pixelsChanged();
}

void FalquiImageClass::pixelsChanged() {
  // Duplicates are not kept here, so each colour is represented by the first index seen.
  if (autoUpdateUsedColors_) UpdateUsedColors(false);
}

}  // namespace varnel
