// House video files of any shape: open, decode every frame and copy each
// picture in both bitmap orientations, with and without alpha, and decode
// every sound track. The reader opens files by name, so each input is
// written to a file first. The reader sees the file's own sizes; the pixel
// limit, as in the tools, is what keeps pictures small enough for quick runs
// under the fuzzer's memory limits.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz/fuzz_input_file.h"
#include "zetutil/core/pixel_limit.h"
#include "zetutil/movra/reader/movra_reader.h"
#include "zetutil/movra/sound/movra_track.h"

namespace {

// 512 x 512: pictures past it are refused by the reader's own check, whose
// code is the same for every size.
constexpr std::uint64_t kFuzzPixelLimit = std::uint64_t{1} << 18;

void copyPicture(zet::MovraReader* reader, std::uint32_t format) {
  const std::size_t width = reader->display_width;
  const std::size_t rows = reader->display_height;
  if (!zet::pixelsWithinLimit(width, rows)) return;
  std::vector<std::uint8_t> bitmap(width * rows * 4);
  const auto pitch = static_cast<std::int32_t>(width * 4);
  zet::MovraReaderBlit(reader, bitmap.data(), pitch, static_cast<std::uint32_t>(rows), 0, 0, format);
  zet::MovraReaderBlit(reader, bitmap.data(), -pitch, static_cast<std::uint32_t>(rows), 0, 0, format | 0x00040000);
  zet::MovraReaderBlitRect(reader, bitmap.data(), pitch, static_cast<std::uint32_t>(rows), 1, 1, 1, 1,
                           static_cast<std::uint32_t>(width / 2), static_cast<std::uint32_t>(rows / 2), format);
}

// Every track's sound of every frame, into a buffer of the size the track asks for.
void decodeSound(zet::MovraReader* reader) {
  for (std::uint32_t i = 0; i < reader->tracks; ++i) {
    zet::MovraTrack* track = zet::MovraTrackOpen(reader, i);
    if (!track) continue;
    std::vector<std::uint8_t> sound(track->output_bytes);
    zet::MovraReaderSetVideo(reader, 0);
    for (std::uint32_t frame = 0; frame < reader->frames; ++frame) {
      if (zet::MovraTrackDecode(track, sound.data()) > track->output_bytes) std::abort();
      zet::MovraReaderNext(reader);
    }
    zet::MovraReaderSetVideo(reader, 1);
    zet::MovraTrackClose(track);
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  zet::setPixelLimit(kFuzzPixelLimit);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string name = zet::fuzzing::fuzzInputFile(data, size);
  if (name.empty()) return 0;

  const std::uint32_t flags = size > 0 && data[size - 1] % 2 == 0 ? 0x08104000 : 0x08304000;
  zet::MovraReader* reader = zet::MovraReaderOpen(name.c_str(), flags);
  if (!reader) return 0;
  for (std::uint32_t frame = 0; frame < reader->frames; ++frame) {
    zet::MovraReaderDecode(reader);
    copyPicture(reader, frame % 2 == 0 ? 5 : 3);
    zet::MovraReaderNext(reader);
  }
  zet::MovraReaderSeek(reader, reader->frames / 2, 1);
  zet::MovraReaderDecode(reader);
  copyPicture(reader, 5);
  decodeSound(reader);
  zet::MovraReaderClose(reader);
  return 0;
}
