/*
 * Decodes PackBits by reading count bytes until the output span is full, and encodes one row by
 * letting splitRuns cut it into runs and literal stretches, each written as one count byte
 * followed by its data. Both directions use the count ranges described in packbits.h.
 */
#include "zetutil/media/still/packbits.h"

#include <algorithm>

#include "zetutil/media/still/run_split.h"
#include "zetutil/media/still/still_status.h"

namespace zet::still {

namespace {

// The longest run or literal that one count byte can express: 128 copies (count −127) or 128
// literals (count 127).
constexpr std::size_t kLongestPiece = 128;

}  // namespace

int decodePackBits(std::span<const std::uint8_t> data, std::span<std::uint8_t> out) {
  std::size_t in = 0;
  std::size_t written = 0;
  while (written < out.size()) {
    if (in >= data.size()) return stillFail(kStillBadFile, "PackBits data ends early");
    const auto count = static_cast<std::int8_t>(data[in++]);
    // This count carries no data, so the loop simply reads the next count byte.
    if (count == -128) continue;
    if (count >= 0) {
      const std::size_t length = std::size_t(count) + 1;
      // The whole literal must be present even when only part of it fits, because `in` always
      // advances by the full length.
      if (length > data.size() - in) return stillFail(kStillBadFile, "PackBits data ends early");
      // Example: count 5 means 6 literals; with 4 bytes of `out` left, 4 are copied and all 6 are
      // consumed.
      const std::size_t kept = std::min(length, out.size() - written);
      std::copy_n(data.begin() + static_cast<std::ptrdiff_t>(in), kept, out.begin() + static_cast<std::ptrdiff_t>(written));
      in += length;
      written += kept;
    } else {
      if (in >= data.size()) return stillFail(kStillBadFile, "PackBits data ends early");
      // A negative count n repeats the next byte 1 − n times, so n = −3 gives 4 copies, cut to the
      // space left.
      const std::size_t kept = std::min<std::size_t>(1 - count, out.size() - written);
      std::fill_n(out.begin() + static_cast<std::ptrdiff_t>(written), kept, data[in++]);
      written += kept;
    }
  }
  return kStillOk;
}

void encodePackBits(std::span<const std::uint8_t> bytes, ByteBuffer& out) {
  splitRuns(
      bytes.size(), kLongestPiece, [&](std::size_t i, std::size_t j) { return bytes[i] == bytes[j]; },
      [&](std::size_t start, std::size_t length, bool isRun) {
        if (isRun) {
          // Maps run lengths 2..128 onto counts −1..−127 as a signed byte: length 2 gives 255
          // (−1), and length 128 gives 129 (−127).
          out.push_back(static_cast<std::uint8_t>(257 - length));
          out.push_back(bytes[start]);
          return;
        }
        // Literal lengths 1..128 become counts 0..127.
        out.push_back(static_cast<std::uint8_t>(length - 1));
        out.insert(out.end(), bytes.begin() + static_cast<std::ptrdiff_t>(start),
                   bytes.begin() + static_cast<std::ptrdiff_t>(start + length));
      });
}

}  // namespace zet::still
