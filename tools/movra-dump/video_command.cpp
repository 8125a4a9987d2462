// movra-dump video: every frame in order as display-size 32-bit pixels
// (bytes B, G, R, A, rows top-down), frames back to back; movra-dump frame:
// one frame as a binary PPM picture that image viewers open.
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "tools/common/exit_status.h"
#include "tools/common/output_file.h"
#include "tools/common/pixel_limit_option.h"
#include "tools/common/tool_main.h"
#include "tools/movra-dump/commands.h"
#include "tools/movra-dump/open_reader.h"

namespace zet::dump {
namespace {

constexpr std::uint32_t kVideoOpenFlags = 0x08104000;

// Frame `number` (from 1) as width x height display pixels; false when it
// cannot be written.
using FrameVisitor = std::function<bool(std::uint32_t number, const std::vector<std::uint8_t>& bitmap,
                                        std::uint32_t width, std::uint32_t height)>;

// Decodes frames 1..`last` (every frame when 0), handing each to `visit`.
int decodeFrames(const std::string& movie, const VideoOptions& options, std::uint32_t last,
                 zet::tool::OutputFile& out, const FrameVisitor& visit) {
  const Reader reader = openReader(movie, kVideoOpenFlags | options.scaleMode << zet::kScaleModeShift);
  if (!reader) return zet::tool::kFailed;
  if (last > reader->frames) {
    return zet::tool::fail(movie + " has " + std::to_string(reader->frames) + " frames, not " + std::to_string(last));
  }
  // The reader bounds its own planes; this buffer is the tool's.
  if (const auto refusal = zet::tool::refusePictureSize(reader->display_width, reader->display_height)) {
    return zet::tool::fail(movie + ": " + *refusal);
  }
  if (!out.isOpen()) return zet::tool::fail("cannot create " + out.name());
  std::vector<std::uint8_t> bitmap(std::size_t{reader->display_width} * reader->display_height * 4);
  const std::uint32_t format = options.alpha ? zet::kBlitFormat32Alpha : zet::kBlitFormat32;
  for (std::uint32_t frame = 1; frame <= (last ? last : reader->frames); ++frame) {
    if (zet::MovraReaderDecode(reader.get()) != 0) {
      return zet::tool::fail(movie + ": frame " + std::to_string(frame) + " cannot be decoded");
    }
    // Lines that interlaced scale modes leave alone stay 0.
    std::memset(bitmap.data(), 0, bitmap.size());
    zet::MovraReaderBlit(reader.get(), bitmap.data(), static_cast<std::int32_t>(reader->display_width * 4),
                         reader->display_height, 0, 0, format);
    if (!visit(frame, bitmap, reader->display_width, reader->display_height)) return zet::tool::fail("cannot write " + out.name());
    zet::MovraReaderNext(reader.get());
  }
  if (!out.commit()) return zet::tool::fail("cannot write " + out.name());
  return zet::tool::kFinished;
}

}  // namespace

int runVideo(const std::string& movie, const std::string& output, const VideoOptions& options) {
  zet::tool::OutputFile out(output);
  return decodeFrames(movie, options, 0, out, [&](std::uint32_t, const std::vector<std::uint8_t>& bitmap, std::uint32_t, std::uint32_t) {
    return out.write(bitmap.data(), bitmap.size());
  });
}

int runFrame(const std::string& movie, std::uint32_t number, const std::string& output, const VideoOptions& options) {
  zet::tool::OutputFile out(output);
  const auto writePpm = [&](std::uint32_t frame, const std::vector<std::uint8_t>& bitmap, std::uint32_t width,
                            std::uint32_t height) {
    if (frame != number) return true;
    const std::string header = "P6\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n";
    std::vector<std::uint8_t> rgb(std::size_t{width} * height * 3);
    for (std::size_t i = 0; i < std::size_t{width} * height; ++i) {
      rgb[3 * i] = bitmap[4 * i + 2];
      rgb[3 * i + 1] = bitmap[4 * i + 1];
      rgb[3 * i + 2] = bitmap[4 * i];
    }
    return out.write(header.data(), header.size()) && out.write(rgb.data(), rgb.size());
  };
  return decodeFrames(movie, options, number, out, writePpm);
}

}  // namespace zet::dump
