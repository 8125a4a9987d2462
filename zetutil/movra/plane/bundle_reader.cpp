/*
 * Builds a plane's nine value bundles over one shared memory piece and fills them batch by batch
 * from the bits. readTrees must run first: it reads the code trees (block types, subtypes, 16
 * colour-high trees, colours, patterns, two signed offset trees, runs) and resets the colour
 * context. refill then visits each used-up bundle in a fixed stream order and stops at the first
 * batch that breaks the rules. Every batch opens with a count field read by startBatch, where 0
 * ends that bundle for the rest of the plane; most kinds then take one bit choosing a single value
 * filled over the whole count or a value per entry.
 */
#include <algorithm>

#include "zetutil/movra/format/stream_fields.h"
#include "zetutil/movra/plane/bundles.h"

namespace zet {

namespace {

template <typename Value>
Bundle<Value> makeBundle(const PlaneValueBuffers& buffers, const ValueBufferLayout& layout,
                         BundleKind kind, std::size_t blocksPerRow) {
  // The layout keeps every buffer 4-byte aligned inside a 4-byte aligned piece.
  auto* values = reinterpret_cast<Value*>(buffers.memory + layout.offset[kind]);
  // The width of each bundle's count field depends on its kind and on the number of blocks per
  // row.
  return Bundle<Value>(values, layout.capacity[kind], countFieldBits(kind, blocksPerRow));
}

// Example: v = 3 gives 131, v = 130 gives 126, and both 0 and 128 give 128.
std::uint8_t olderColourValue(unsigned v) {
  // Sign and magnitude around 128.
  return static_cast<std::uint8_t>(v >= 128 ? 128 - (v & 127) : 128 + v);
}

// A magnitude of `bits` bits and, when it is not zero, a sign bit (1 = negative).
int readSignedMagnitude(BitReader& bits, unsigned magnitudeBits) {
  const auto magnitude = static_cast<int>(bits.read(magnitudeBits));
  // The sign bit is read only for a nonzero magnitude, through the short-circuit: with 3 bits,
  // magnitude 5 then sign bit 1 gives -5, while magnitude 0 takes no sign bit.
  return magnitude != 0 && bits.readBit() ? -magnitude : magnitude;
}

}  // namespace

// Blocks are 8 samples wide, so a 720-sample plane has 90 blocks per row.
PlaneBundles::PlaneBundles(const PlaneValueBuffers& buffers, std::uint32_t planeWidth,
                           bool olderColourValues)
    : PlaneBundles(buffers, ValueBufferLayout(buffers.lumaPitch), planeWidth / 8,
                   olderColourValues) {}

PlaneBundles::PlaneBundles(const PlaneValueBuffers& buffers, const ValueBufferLayout& layout,
                           std::size_t blocksPerRow, bool olderColourValues)
    : blockTypes(makeBundle<std::uint8_t>(buffers, layout, kBlockTypesBundle, blocksPerRow)),
      blockSubtypes(makeBundle<std::uint8_t>(buffers, layout, kBlockSubtypesBundle, blocksPerRow)),
      colors(makeBundle<std::uint8_t>(buffers, layout, kColorsBundle, blocksPerRow)),
      patterns(makeBundle<std::uint8_t>(buffers, layout, kPatternsBundle, blocksPerRow)),
      xOffsets(makeBundle<std::int8_t>(buffers, layout, kXOffsetsBundle, blocksPerRow)),
      yOffsets(makeBundle<std::int8_t>(buffers, layout, kYOffsetsBundle, blocksPerRow)),
      intraDc(makeBundle<std::uint16_t>(buffers, layout, kIntraDcBundle, blocksPerRow)),
      interDc(makeBundle<std::int16_t>(buffers, layout, kInterDcBundle, blocksPerRow)),
      runs(makeBundle<std::uint8_t>(buffers, layout, kRunsBundle, blocksPerRow)),
      olderColourValues_(olderColourValues) {}

void PlaneBundles::readTrees(BitReader& bits) {
  trees_.blockTypes = readCodeTree(bits);
  trees_.blockSubtypes = readCodeTree(bits);
  for (CodeTree& tree : trees_.colorHigh) tree = readCodeTree(bits);
  trees_.colors = readCodeTree(bits);
  trees_.patterns = readCodeTree(bits);
  // The offset trees are converted to signed lookups once here, so each offset symbol later takes
  // a single peek.
  trees_.xOffsets = signedCodeTree(readCodeTree(bits));
  trees_.yOffsets = signedCodeTree(readCodeTree(bits));
  trees_.runs = readCodeTree(bits);
  // The first colour of the plane is read with colour-high tree 0.
  previousHighNibble_ = 0;
}

bool PlaneBundles::refill(BitReader& bits) {
  bool ok = true;
  // The order of these checks is the order of the batches in the stream. Once one fails, `ok`
  // skips every later bundle, so no more bits are read.
  if (ok && blockTypes.wantsBatch()) ok = readBlockTypeBatch(bits, blockTypes, trees_.blockTypes);
  if (ok && blockSubtypes.wantsBatch()) {
    ok = readBlockTypeBatch(bits, blockSubtypes, trees_.blockSubtypes);
  }
  if (ok && colors.wantsBatch()) ok = readColorBatch(bits);
  if (ok && patterns.wantsBatch()) ok = readPatternBatch(bits);
  if (ok && xOffsets.wantsBatch()) ok = readOffsetBatch(bits, xOffsets, trees_.xOffsets);
  if (ok && yOffsets.wantsBatch()) ok = readOffsetBatch(bits, yOffsets, trees_.yOffsets);
  if (ok && intraDc.wantsBatch()) ok = readIntraDcBatch(bits);
  if (ok && interDc.wantsBatch()) ok = readInterDcBatch(bits);
  if (ok && runs.wantsBatch()) ok = readRunBatch(bits);
  return ok;
}

bool PlaneBundles::readBlockTypeBatch(BitReader& bits, Bundle<std::uint8_t>& bundle,
                                      const CodeTree& tree) {
  std::size_t count = 0;
  if (!bundle.startBatch(bits, count)) return false;
  if (count == 0) return true;
  std::uint8_t* values = bundle.batch();
  // A set bit fills the whole batch with one raw value of kFillValueBits bits.
  if (bits.readBit()) {
    std::fill_n(values, count, static_cast<std::uint8_t>(bits.read(kFillValueBits)));
    return true;
  }
  // A repeat symbol that comes before any value repeats 0.
  std::uint8_t remembered = 0;
  for (std::size_t written = 0; written < count;) {
    const unsigned symbol = decodeSymbol(bits, tree);
    if (symbol < kFirstRepeatSymbol) {
      remembered = static_cast<std::uint8_t>(symbol);
      values[written++] = remembered;
      continue;
    }
    const std::size_t repeats = kRepeatCounts[symbol - kFirstRepeatSymbol];
    // Example: count 10, written 8, repeats 4 → 4 exceeds the 2 left, so the batch fails instead
    // of writing past its count.
    if (repeats > count - written) return false;
    std::fill_n(values + written, repeats, remembered);
    written += repeats;
  }
  return true;
}

std::uint8_t PlaneBundles::readColor(BitReader& bits) {
  // The high nibble's tree is chosen by the previous colour's high nibble, a context that carries
  // across batches. Example: high 5, then low 9 gives 89, and the next colour uses tree 5.
  const unsigned high = decodeSymbol(bits, trees_.colorHigh[previousHighNibble_]);
  previousHighNibble_ = high;
  const unsigned value = high * 16 + decodeSymbol(bits, trees_.colors);
  return olderColourValues_ ? olderColourValue(value) : static_cast<std::uint8_t>(value);
}

bool PlaneBundles::readColorBatch(BitReader& bits) {
  std::size_t count = 0;
  if (!colors.startBatch(bits, count)) return false;
  if (count == 0) return true;
  std::uint8_t* values = colors.batch();
  if (bits.readBit()) {
    // A filled batch reads one colour, so the context moves only once.
    std::fill_n(values, count, readColor(bits));
  } else {
    for (std::size_t i = 0; i < count; ++i) values[i] = readColor(bits);
  }
  return true;
}

bool PlaneBundles::readPatternBatch(BitReader& bits) {
  std::size_t count = 0;
  if (!patterns.startBatch(bits, count)) return false;
  std::uint8_t* values = patterns.batch();
  for (std::size_t i = 0; i < count; ++i) {
    const unsigned low = decodeSymbol(bits, trees_.patterns);
    // The low nibble is read in its own statement because the two operands of `|` are unsequenced.
    // That fixes the low symbol as the one read first.
    values[i] = static_cast<std::uint8_t>(low | decodeSymbol(bits, trees_.patterns) << 4);
  }
  return true;
}

bool PlaneBundles::readOffsetBatch(BitReader& bits, Bundle<std::int8_t>& bundle,
                                   const SignedCodeTree& tree) {
  std::size_t count = 0;
  if (!bundle.startBatch(bits, count)) return false;
  if (count == 0) return true;
  std::int8_t* values = bundle.batch();
  if (bits.readBit()) {
    // A filled offset is a raw signed magnitude and does not use the code tree.
    std::fill_n(values, count, static_cast<std::int8_t>(readSignedMagnitude(bits, kFillValueBits)));
  } else {
    for (std::size_t i = 0; i < count; ++i) {
      values[i] = static_cast<std::int8_t>(decodeSignedSymbol(bits, tree));
    }
  }
  return true;
}

namespace {

// The values after the first of a DC batch. The running value wraps at 16
// bits, as it is stored, so damaged deltas cannot overflow it.
void readDcDeltas(BitReader& bits, std::uint16_t* values, std::size_t count) {
  std::uint16_t value = values[0];
  for (std::size_t i = 1; i < count;) {
    const std::size_t group = std::min(kDcGroupSize, count - i);
    // Each group of up to kDcGroupSize values shares one delta width. A width of 0 reads no deltas
    // and repeats the running value.
    const unsigned width = bits.read(kDcDeltaWidthBits);
    for (std::size_t end = i + group; i < end; ++i) {
      // Example: value 100, width 3, magnitude 5 with sign 1 → 95.
      if (width != 0) value = static_cast<std::uint16_t>(value + readSignedMagnitude(bits, width));
      values[i] = value;
    }
  }
}

}  // namespace

bool PlaneBundles::readIntraDcBatch(BitReader& bits) {
  std::size_t count = 0;
  if (!intraDc.startBatch(bits, count)) return false;
  if (count == 0) return true;
  std::uint16_t* values = intraDc.batch();
  // The first intra DC of a batch is raw, and the rest are deltas from it.
  values[0] = static_cast<std::uint16_t>(bits.read(kIntraDcBits));
  readDcDeltas(bits, values, count);
  return true;
}

bool PlaneBundles::readInterDcBatch(BitReader& bits) {
  std::size_t count = 0;
  if (!interDc.startBatch(bits, count)) return false;
  if (count == 0) return true;
  // Stored as 16-bit two's complement; the deltas work on the same bits.
  auto* values = reinterpret_cast<std::uint16_t*>(interDc.batch());
  // Example: -3 is stored as 65533, and a delta of +5 wraps it to 2, read back as int16 2.
  values[0] = static_cast<std::uint16_t>(readSignedMagnitude(bits, kInterDcMagnitudeBits));
  readDcDeltas(bits, values, count);
  return true;
}

bool PlaneBundles::readRunBatch(BitReader& bits) {
  std::size_t count = 0;
  if (!runs.startBatch(bits, count)) return false;
  if (count == 0) return true;
  std::uint8_t* values = runs.batch();
  if (bits.readBit()) {
    std::fill_n(values, count, static_cast<std::uint8_t>(bits.read(kFillValueBits)));
  } else {
    // Each run length is a tree symbol, so it lies in 0..15.
    for (std::size_t i = 0; i < count; ++i) values[i] = static_cast<std::uint8_t>(decodeSymbol(bits, trees_.runs));
  }
  return true;
}

}  // namespace zet
