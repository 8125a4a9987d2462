/*
 * Codes a whole frame as byte runs, line by line. Each line starts with a 0 packet-count byte,
 * then packets: a positive count with one byte repeated that often, or a negative count followed
 * by that many literal bytes. No packet crosses the line's end, and nothing is returned once the
 * output reaches the buffer's size.
 */
#include "zetutil/media/flic/flic_chunk_output.h"
#include "zetutil/media/flic/flic_picture_encoders.h"

namespace zet::flic {
namespace {

std::size_t equalRun(const std::uint8_t* line, std::size_t x, std::size_t width) {
  std::size_t run = 1;
  while (run < kLongestPacket && x + run < width && line[x + run] == line[x]) ++run;
  return run;
}

}  // namespace

std::optional<std::size_t> encodeByteRun(const std::uint8_t* frame, std::size_t width, std::size_t height,
                                         std::span<std::uint8_t> out) {
  ChunkOutput output(out);
  for (std::size_t y = 0; y < height && !output.full(); ++y) {
    const std::uint8_t* line = frame + y * width;
    output.put8(0);
    for (std::size_t x = 0; x < width;) {
      const std::size_t run = equalRun(line, x, width);
      if (run >= 2) {
        output.put8(static_cast<std::uint8_t>(run));
        output.put8(line[x]);
        x += run;
        continue;
      }
      // A literal ends before two equal bytes, which start a run.
      const std::size_t start = x;
      // Example 1 2 3 3 3: the literal stops at x = 2 because bytes 2 and 3 are equal, giving -2,
      // 1, 2 and then the run 3, 3.
      do {
        ++x;
      } while (x - start < kLongestPacket && x < width && !(x + 1 < width && line[x] == line[x + 1]));
      output.put8(static_cast<std::uint8_t>(-static_cast<int>(x - start)));
      output.put(line + start, x - start);
    }
  }
  return output.result();
}

}  // namespace zet::flic
