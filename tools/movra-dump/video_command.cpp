// movra-dump video: every frame in order as display-size 32-bit pixels
// (bytes B, G, R, A, rows top-down), frames back to back.
#include <cstring>
#include <string>
#include <vector>

#include "tools/common/exit_status.h"
#include "tools/common/output_file.h"
#include "tools/common/tool_main.h"
#include "tools/movra-dump/commands.h"
#include "tools/movra-dump/open_reader.h"

namespace zet::dump {
namespace {

constexpr std::uint32_t kVideoOpenFlags = 0x08104000;

}  // namespace

int runVideo(const std::string& movie, const std::string& output, const VideoOptions& options) {
  const Reader reader = openReader(movie, kVideoOpenFlags | options.scaleMode << zet::kScaleModeShift);
  if (!reader) return zet::tool::kFailed;
  zet::tool::OutputFile out(output);
  if (!out.isOpen()) return zet::tool::fail("cannot create " + output);
  const std::size_t width = reader->display_width;
  const std::size_t height = reader->display_height;
  std::vector<std::uint8_t> bitmap(width * height * 4);
  const std::uint32_t format = options.alpha ? zet::kBlitFormat32Alpha : zet::kBlitFormat32;
  for (std::uint32_t frame = 1; frame <= reader->frames; ++frame) {
    if (zet::MovraReaderDecode(reader.get()) != 0) {
      return zet::tool::fail(movie + ": frame " + std::to_string(frame) + " cannot be decoded");
    }
    // Lines that interlaced scale modes leave alone stay 0.
    std::memset(bitmap.data(), 0, bitmap.size());
    zet::MovraReaderBlit(reader.get(), bitmap.data(), static_cast<std::int32_t>(width * 4),
                         static_cast<std::uint32_t>(height), 0, 0, format);
    if (!out.write(bitmap.data(), bitmap.size())) return zet::tool::fail("cannot write " + output);
    zet::MovraReaderNext(reader.get());
  }
  if (!out.commit()) return zet::tool::fail("cannot write " + output);
  return zet::tool::kFinished;
}

}  // namespace zet::dump
