/*
 * Turns coefficients into picture rows, one MCU row at a time. addMcuRow runs the inverse DCT into
 * each component's ring of three MCU rows of samples. It then writes every picture row whose
 * sample rows are all ready. For each row, pictureRowOf brings each component to full size in the
 * way the constructor chose from its sampling factors, and writePictureRow copies grey or converts
 * to blue-green-red order. MCU rows must come in order, because the ring reuses a slot three MCU
 * rows later.
 */
#include "zetutil/media/still/jpeg_picture_builder.h"

#include <algorithm>
#include <cstring>

namespace zet::still {

namespace {

// Rounds up: ceilDivide(51, 8) is 7.
std::uint32_t ceilDivide(std::uint32_t value, std::uint32_t divisor) { return (value + divisor - 1) / divisor; }

}  // namespace

// The scaling is chosen from each factor against the frame's largest. With Y at 2x2 and chroma at
// 1x1, the chroma planes get h2v2; with Y at 2x1 they get h2v1. Ratios such as 3:1 or 4:1, and 2:1
// when the largest factor is 4 against 1, fall to repeat.
JpegPictureBuilder::JpegPictureBuilder(const JpegFrame& frame, JpegColour colour, ImageDescriptor& image)
    : frame_(frame), colour_(colour), image_(image), kernels_(jpegDecodeKernels()) {
  for (std::uint32_t c = 0; c < frame.componentCount; ++c) {
    const JpegComponent& component = frame.components[c];
    Plane& plane = planes_[c];
    const bool sameWidth = component.horizontal == frame.maxHorizontal;
    const bool sameHeight = component.vertical == frame.maxVertical;
    const bool halfWidth = 2 * component.horizontal == frame.maxHorizontal;
    const bool halfHeight = 2 * component.vertical == frame.maxVertical;
    if (sameWidth && sameHeight) {
      plane.scaling = Scaling::none;
    } else if (halfWidth && sameHeight) {
      plane.scaling = Scaling::h2v1;
    } else if (halfWidth && halfHeight) {
      plane.scaling = Scaling::h2v2;
    } else if (sameWidth && halfHeight) {
      plane.scaling = Scaling::h1v2;
    } else {
      plane.scaling = Scaling::repeat;
      plane.sourceColumn.resize(frame.width);
      for (std::uint32_t x = 0; x < frame.width; ++x) {
        // With horizontal 1 and maxHorizontal 3, picture columns 0..2 take sample 0 and column 3
        // takes sample 1.
        plane.sourceColumn[x] = x * component.horizontal / frame.maxHorizontal;
      }
    }
    // The row spans whole blocks of the MCU grid, and each of the three slots holds one MCU row of
    // sample rows.
    plane.stride = std::size_t{component.blocksWide} * 8;
    plane.slotRows = component.vertical * 8;
    plane.samples.resize(plane.stride * plane.slotRows * kRingSlots);
    // The filter writes two samples for each of the component's, one past
    // an odd picture width.
    plane.fullRow.resize(std::size_t{frame.width} + 1);
  }
}

// With slotRows 16, rows 0..15 go to slot 0 and rows 48..63 come back to slot 0, writing over rows
// 0..15. A row asked for must therefore lie within the newest three MCU rows.
std::uint8_t* JpegPictureBuilder::sampleRow(std::uint32_t component, std::uint32_t row) {
  Plane& plane = planes_[component];
  const std::size_t slot = row / plane.slotRows % kRingSlots;
  return plane.samples.data() + (slot * plane.slotRows + row % plane.slotRows) * plane.stride;
}

// Returns the highest sample row that pictureRowOf reads for this picture row; addMcuRow waits
// until that row is below `available`. For h2v2, picture row 5 reads sample rows 2 and 3, so it
// needs 3. Picture row 4 reads rows 2 and 1, so it needs 2.
std::uint32_t JpegPictureBuilder::lastRowNeeded(std::uint32_t component, std::uint32_t pictureRow) const {
  const JpegComponent& info = frame_.components[component];
  switch (planes_[component].scaling) {
    case Scaling::none:
    case Scaling::h2v1:
      return pictureRow;
    case Scaling::h1v2:
    case Scaling::h2v2:
      // An odd picture row blends in the sample row below its own.
      return pictureRow % 2 == 0 ? pictureRow / 2 : std::min(pictureRow / 2 + 1, info.height - 1);
    case Scaling::repeat:
      break;
  }
  // With vertical 1 and maxVertical 4, picture row 9 takes sample row 2.
  return pictureRow * info.vertical / frame_.maxVertical;
}

const std::uint8_t* JpegPictureBuilder::pictureRowOf(std::uint32_t component, std::uint32_t pictureRow) {
  Plane& plane = planes_[component];
  const JpegComponent& info = frame_.components[component];
  switch (plane.scaling) {
    case Scaling::none:
      return sampleRow(component, pictureRow);
    case Scaling::h2v1:
      // With h2v1 the height is unchanged, so the sample row index equals the picture row.
      kernels_.upsampleH2V1(sampleRow(component, pictureRow), info.width, plane.fullRow.data());
      return plane.fullRow.data();
    case Scaling::h1v2:
    case Scaling::h2v2: {
      // Rows 2k and 2k + 1 both centre on sample row k and lean towards
      // k - 1 and k + 1; the picture's edges repeat the edge rows.
      const std::uint32_t nearer = pictureRow / 2;
      // Picture row 0 uses sample rows 0 and 0. Picture row 1 uses rows 0 and 1, or 0 and 0 when
      // the component is one row high.
      const std::uint32_t farther =
          pictureRow % 2 == 0 ? (nearer == 0 ? 0 : nearer - 1) : std::min(nearer + 1, info.height - 1);
      const std::uint8_t* nearerRow = sampleRow(component, nearer);
      const std::uint8_t* fartherRow = sampleRow(component, farther);
      if (plane.scaling == Scaling::h2v2) {
        kernels_.upsampleH2V2(nearerRow, fartherRow, info.width, plane.fullRow.data());
      } else {
        // Down only: the upper row of each pair rounds down, the lower up.
        const int bias = pictureRow % 2 == 0 ? 1 : 2;
        for (std::uint32_t x = 0; x < info.width; ++x) {
          plane.fullRow[x] = static_cast<std::uint8_t>((nearerRow[x] * 3 + fartherRow[x] + bias) >> 2);
        }
      }
      return plane.fullRow.data();
    }
    case Scaling::repeat:
      break;
  }
  // Repeat takes the sample row that lastRowNeeded names and picks columns through sourceColumn.
  const std::uint8_t* samples = sampleRow(component, pictureRow * info.vertical / frame_.maxVertical);
  for (std::uint32_t x = 0; x < frame_.width; ++x) plane.fullRow[x] = samples[plane.sourceColumn[x]];
  return plane.fullRow.data();
}

void JpegPictureBuilder::writePictureRow(std::uint32_t pictureRow) {
  // Grey copies one byte per pixel. Both colour cases write three bytes per pixel, blue first.
  std::uint8_t* out = image_.row(pictureRow);
  const std::uint32_t width = frame_.width;
  switch (colour_) {
    case JpegColour::grey:
      std::memcpy(out, pictureRowOf(0, pictureRow), width);
      return;
    case JpegColour::ycbcr:
      kernels_.ycbcrToBgr(pictureRowOf(0, pictureRow), pictureRowOf(1, pictureRow), pictureRowOf(2, pictureRow), out,
                          width);
      return;
    case JpegColour::rgb: {
      const std::uint8_t* red = pictureRowOf(0, pictureRow);
      const std::uint8_t* green = pictureRowOf(1, pictureRow);
      const std::uint8_t* blue = pictureRowOf(2, pictureRow);
      for (std::uint32_t x = 0; x < width; ++x, out += 3) {
        out[0] = blue[x];
        out[1] = green[x];
        out[2] = red[x];
      }
      return;
    }
  }
}

void JpegPictureBuilder::addMcuRow(std::uint32_t mcuRow, std::span<JpegCoefficients> coefficients,
                                   std::span<const JpegQuantSteps> quant) {
  for (std::uint32_t c = 0; c < frame_.componentCount; ++c) {
    const JpegComponent& component = frame_.components[c];
    Plane& plane = planes_[c];
    // Only the blocks that hold samples: the grid's padding is never shown.
    const std::uint32_t blocksAcross = ceilDivide(component.width, 8);
    const std::uint32_t firstRow = mcuRow * component.vertical;
    // Stops at the last block row that holds samples, so an MCU row wholly below the picture
    // transforms nothing.
    const std::uint32_t endRow = std::min(firstRow + component.vertical, ceilDivide(component.height, 8));
    for (std::uint32_t row = firstRow; row < endRow; ++row) {
      std::uint8_t* samples = sampleRow(c, row * 8);
      for (std::uint32_t column = 0; column < blocksAcross; ++column) {
        kernels_.inverseDct(coefficients[c].block(row, column), quant[c].data(), samples + std::size_t{column} * 8,
                            plane.stride);
      }
    }
    // After the last MCU row, `available` equals each component's height, and every row
    // lastRowNeeded can name is below it. So the final call writes the picture's remaining rows.
    plane.available = std::min(component.height, (mcuRow + 1) * plane.slotRows);
  }
  // Resumes at the row where the previous call stopped. It returns at the first picture row that
  // needs a sample row not yet transformed.
  for (; nextPictureRow_ < frame_.height; ++nextPictureRow_) {
    for (std::uint32_t c = 0; c < frame_.componentCount; ++c) {
      if (lastRowNeeded(c, nextPictureRow_) >= planes_[c].available) return;
    }
    writePictureRow(nextPictureRow_);
  }
}

}  // namespace zet::still
