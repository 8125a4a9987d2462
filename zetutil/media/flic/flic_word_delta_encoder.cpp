/*
 * Encodes a frame as a word-delta chunk against the previous frame. The chunk is a 16-bit count of
 * coded lines, then the packets of each changed line, with runs of unchanged lines folded into
 * line-skip words written before the next coded line. Each line is coded only up to its last
 * changed word. Every packet skips unchanged words, then carries either one word to repeat or a
 * run of literal words. Counts are written as zero and patched once known.
 */
#include <cstring>

#include "zetutil/media/flic/flic_chunk_output.h"
#include "zetutil/media/flic/flic_picture_encoders.h"

namespace zet::flic {
namespace {

// A line skip is an opcode with its top two bits set: minus at most 0x4000.
constexpr std::size_t kLongestLineSkip = 0x4000;

// One line of words against the same line of the previous frame.
class WordLine {
 public:
  WordLine(const std::uint8_t* previous, const std::uint8_t* frame) : previous_(previous), frame_(frame) {}

  bool unchanged(std::size_t word) const { return std::memcmp(frame_ + word * 2, previous_ + word * 2, 2) == 0; }
  bool equal(std::size_t first, std::size_t second) const {
    return std::memcmp(frame_ + first * 2, frame_ + second * 2, 2) == 0;
  }
  const std::uint8_t* at(std::size_t word) const { return frame_ + word * 2; }

 private:
  const std::uint8_t* previous_;
  const std::uint8_t* frame_;
};

// The packets of a changed line up to its last changed word, `last`.
void encodeLine(ChunkOutput& output, const WordLine& line, std::size_t last) {
  const auto twoUnchanged = [&](std::size_t word) {
    return word + 1 <= last && line.unchanged(word) && line.unchanged(word + 1);
  };
  const std::size_t countAt = output.mark();
  output.put16(0);
  std::size_t packets = 0;
  for (std::size_t word = 0; word <= last; ++packets) {
    std::size_t skip = 0;
    while (skip < kLongestPacket && line.unchanged(word)) ++word, ++skip;
    std::size_t length = 1;
    // Take the changed words X Y Z Z Z: X starts a literal packet of X Y that stops before the
    // three Zs, and the Zs then get a repeat packet of 3.
    if (word == last || line.equal(word, word + 1)) {
      while (length < kLongestPacket && word + length <= last && line.equal(word + length, word) &&
             !twoUnchanged(word + length)) {
        ++length;
      }
      output.put8(static_cast<std::uint8_t>(skip * 2));
      // A negative count means repeat, so 3 is written as 0xFD, followed by the word once.
      output.put8(static_cast<std::uint8_t>(-static_cast<int>(length)));
      output.put(line.at(word), 2);
    } else {
      // Three equal words ahead are left for a repeat packet, and two unchanged words for the next
      // packet's skip.
      const auto threeEqual = [&](std::size_t at) {
        return at + 2 <= last && line.equal(at, at + 1) && line.equal(at, at + 2);
      };
      while (length < kLongestPacket && word + length <= last && !twoUnchanged(word + length) &&
             !threeEqual(word + length)) {
        ++length;
      }
      output.put8(static_cast<std::uint8_t>(skip * 2));
      output.put8(static_cast<std::uint8_t>(length));
      output.put(line.at(word), length * 2);
    }
    word += length;
  }
  output.set16(countAt, static_cast<std::uint16_t>(packets));
}

}  // namespace

std::optional<std::size_t> encodeWordDelta(const std::uint8_t* previous, const std::uint8_t* frame,
                                           std::size_t width, std::size_t height, std::span<std::uint8_t> out) {
  ChunkOutput output(out);
  const std::size_t countAt = output.mark();
  output.put16(0);
  const std::size_t words = width / 2;
  std::size_t codedLines = 0;
  std::size_t skippedLines = 0;
  for (std::size_t y = 0; y < height && !output.full(); ++y) {
    const WordLine line(previous + y * width, frame + y * width);
    // Trimming unchanged words from the end leaves last one past the last changed word, or 0 for
    // an unchanged line.
    std::size_t last = words;
    while (last > 0 && line.unchanged(last - 1)) --last;
    if (last == 0) {
      ++skippedLines;
      continue;
    }
    while (skippedLines > 0) {
      // Each line-skip word covers at most 0x4000 lines: 3 lines are written as 0xFFFD, and 20000
      // lines need 0x4000 then 3616. Unchanged lines at the end of the frame produce nothing.
      const std::size_t skip = skippedLines < kLongestLineSkip ? skippedLines : kLongestLineSkip;
      output.put16(static_cast<std::uint16_t>(0x10000 - skip));
      skippedLines -= skip;
    }
    encodeLine(output, line, last - 1);
    // Only coded lines are counted; skip words are not.
    ++codedLines;
  }
  output.set16(countAt, static_cast<std::uint16_t>(codedLines));
  return output.result();
}

}  // namespace zet::flic
