/*
 * Builds test blocks for the stream writer. Each factory sets the type code from BlockType and
 * fills only the fields that type carries, leaving the rest at their defaults. inter and residue
 * start from intra and motion and then change the type, so they inherit dc, coefficients and
 * quantiser, or the motion vector. scaled keeps every field of the inner block and moves its type
 * into subtype.
 */
#include "tests/zetutil/movra/support/coded_block.h"

#include "zetutil/movra/format/block_types.h"

namespace zet::testing {

namespace {
unsigned code(BlockType type) { return static_cast<unsigned>(type); }
}  // namespace

CodedBlock CodedBlock::fill(std::uint8_t color) {
  CodedBlock b;
  b.type = code(BlockType::kFill);
  b.colors = {color};
  return b;
}

CodedBlock CodedBlock::pattern(std::uint8_t c0, std::uint8_t c1,
                               const std::array<std::uint8_t, 8>& rows) {
  CodedBlock b;
  b.type = code(BlockType::kPattern);
  b.colors = {c0, c1};
  b.patternRows = rows;
  return b;
}

CodedBlock CodedBlock::raw(const std::vector<std::uint8_t>& colors) {
  CodedBlock b;
  b.type = code(BlockType::kRaw);
  b.colors = colors;
  return b;
}

CodedBlock CodedBlock::motion(int dx, int dy) {
  CodedBlock b;
  b.type = code(BlockType::kMotion);
  b.dx = dx;
  b.dy = dy;
  return b;
}

CodedBlock CodedBlock::run(unsigned scan, const std::vector<RunSegment>& segments,
                           const std::vector<std::uint8_t>& colors) {
  CodedBlock b;
  b.type = code(BlockType::kRun);
  b.scan = scan;
  b.segments = segments;
  b.colors = colors;
  return b;
}

CodedBlock CodedBlock::intra(int dc, const CoefficientValues& coefficients, unsigned quantiser) {
  CodedBlock b;
  b.type = code(BlockType::kIntra);
  b.dc = dc;
  b.values = coefficients;
  b.quantiser = quantiser;
  return b;
}

CodedBlock CodedBlock::inter(int dx, int dy, int dc, const CoefficientValues& coefficients,
                             unsigned quantiser) {
  // Reuses intra's dc, coefficients and quantiser, then overrides the type and adds the motion
  // vector.
  CodedBlock b = intra(dc, coefficients, quantiser);
  b.type = code(BlockType::kInter);
  b.dx = dx;
  b.dy = dy;
  return b;
}

CodedBlock CodedBlock::residue(int dx, int dy, const CoefficientValues& values, unsigned maskCount) {
  // Starts from a motion block for dx and dy; its type is replaced below.
  CodedBlock b = motion(dx, dy);
  b.type = code(BlockType::kResidue);
  b.values = values;
  b.maskCount = maskCount;
  return b;
}

CodedBlock CodedBlock::scaled(const CodedBlock& inner) {
  CodedBlock b = inner;
  // The inner type is saved into subtype before type is overwritten with the scaled code.
  b.subtype = inner.type;
  b.type = code(BlockType::kScaled);
  return b;
}

CodedBlock CodedBlock::scaledLower() {
  CodedBlock b;
  b.type = code(BlockType::kScaled);
  return b;
}

CodedBlock CodedBlock::unused(unsigned typeCode) {
  CodedBlock b;
  // The code is stored as given, with no check against BlockType.
  b.type = typeCode;
  return b;
}

}  // namespace zet::testing
