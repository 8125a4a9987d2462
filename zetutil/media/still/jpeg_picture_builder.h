// Turns a JPEG frame's coefficients into the picture's rows, one MCU row at
// a time: the inverse DCT into each component's samples, chroma brought to
// full size (the triangle filter for halved widths, heights or both,
// repetition for other ratios), then grey, JFIF YCbCr or RGB to the descriptor's rows.
// Each component keeps only three MCU rows of samples, enough for the
// filter to look one row past the band it finishes.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "zetutil/media/still/dsp/jpeg_decode_kernels.h"
#include "zetutil/media/still/image_descriptor.h"
#include "zetutil/media/still/jpeg_markers.h"
#include "zetutil/media/still/jpeg_scan_decoder.h"

namespace zet::still {

enum class JpegColour { grey, ycbcr, rgb };

using JpegQuantSteps = std::array<std::uint16_t, 64>;

class JpegPictureBuilder {
 public:
  // `image` is already created at the frame's size: 8 bits for grey, else
  // 24. Throws std::bad_alloc when the sample rows do not fit in memory.
  JpegPictureBuilder(const JpegFrame& frame, JpegColour colour, ImageDescriptor& image);

  // Transforms MCU row `mcuRow` (rows come in order) and writes every
  // picture row whose samples are then all known; the last MCU row
  // finishes the picture.
  void addMcuRow(std::uint32_t mcuRow, std::span<JpegCoefficients> coefficients, std::span<const JpegQuantSteps> quant);

 private:
  static constexpr std::uint32_t kRingSlots = 3;
  enum class Scaling { none, h2v1, h1v2, h2v2, repeat };

  struct Plane {
    Scaling scaling = Scaling::none;
    std::size_t stride = 0;
    std::uint32_t slotRows = 0;   // sample rows per MCU row
    std::uint32_t available = 0;  // sample rows transformed so far
    std::vector<std::uint8_t> samples;
    std::vector<std::uint8_t> fullRow;        // a picture row's worth after scaling
    std::vector<std::uint32_t> sourceColumn;  // for repeat: the sample each picture column takes
  };

  std::uint8_t* sampleRow(std::uint32_t component, std::uint32_t row);
  std::uint32_t lastRowNeeded(std::uint32_t component, std::uint32_t pictureRow) const;
  const std::uint8_t* pictureRowOf(std::uint32_t component, std::uint32_t pictureRow);
  void writePictureRow(std::uint32_t pictureRow);

  const JpegFrame& frame_;
  JpegColour colour_;
  ImageDescriptor& image_;
  const JpegDecodeKernels& kernels_;
  std::array<Plane, kJpegMaxComponents> planes_{};
  std::uint32_t nextPictureRow_ = 0;
};

}  // namespace zet::still
