// Where movra-compress takes its pictures from: a YUV4MPEG2 file (4:2:0 or
// 4:4:4, 8-bit) converted to 32-bit pixels, or raw 32-bit BGRA frames.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "tools/movra-compress/frame_rate.h"

namespace movra::compress {

class PictureSource {
 public:
  virtual ~PictureSource() = default;
  // The next frame as width x height pixels B, G, R, A; false at the end.
  virtual bool next(std::vector<std::uint8_t>& pixels) = 0;

  std::uint32_t width = 0;
  std::uint32_t height = 0;
  FrameRate rate;
  std::uint32_t frames = 0;  // whole frames the file holds
};

struct RawFormat {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  FrameRate rate;
};

// Null with `error` set (naming the file) when the file cannot be read. A
// file that begins as YUV4MPEG2 is read as such; pictures and movies of
// other formats are refused by name; anything else is raw BGRA, which needs
// `raw`'s size and rate and a whole number of frames.
std::unique_ptr<PictureSource> openPictureSource(const std::string& name, const RawFormat& raw,
                                                 std::string& error);

}  // namespace movra::compress
