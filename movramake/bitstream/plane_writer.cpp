/*
 * Codes one plane into a bounded buffer. The plane is staged first; then per-tree symbol counts
 * from the staged values choose each tree's code table, and every table is written before any
 * data. Next, for each block row, StreamWriter writes the bundle batches that row needs, followed
 * by that row's recorded block bits. The result carries the byte count padded to 32-bit words,
 * whether everything fit, and the values and bits each bundle used.
 */
#include "movramake/bitstream/plane_writer.h"

#include <algorithm>
#include <bit>
#include <cstdlib>

#include "movramake/bitstream/bit_writer.h"
#include "movramake/bitstream/code_table_choice.h"
#include "zetutil/movra/format/stream_fields.h"

namespace movra {
namespace {

// A run of `repeats` values equal to the one before, as the symbols that
// carry it, greedily: the longest repeat code shorter than what is left,
// and the last four or fewer as the value itself.
template <typename Emit>
void splitRepeats(unsigned repeats, unsigned value, Emit&& emit) {
  // While more than kRepeatCounts[0] repeats remain, the inner loop walks down to the largest
  // repeat code whose count is below what is left. That code is emitted and its count subtracted.
  while (repeats > zet::kRepeatCounts[0]) {
    std::size_t code = zet::kRepeatCounts.size() - 1;
    while (repeats <= zet::kRepeatCounts[code]) --code;
    emit(zet::kFirstRepeatSymbol + static_cast<unsigned>(code));
    repeats -= zet::kRepeatCounts[code];
  }
  for (; repeats > 0; --repeats) emit(value);
}

unsigned magnitudeOf(std::int32_t value) { return static_cast<unsigned>(std::abs(value)); }

std::array<SymbolCounts, zet::kCodeTreeCount> countSymbols(const StagedPlane& staged) {
  std::array<SymbolCounts, zet::kCodeTreeCount> counts{};
  // Block types and sub types count a value equal to the one before as part of a pending repeat
  // run, split into repeat symbols. Because previous starts at 0, a leading run of zeros is
  // counted as repeats.
  for (const zet::BundleKind bundle : {zet::kBlockTypesBundle, zet::kBlockSubtypesBundle}) {
    SymbolCounts& tree = counts[bundle == zet::kBlockTypesBundle ? zet::kBlockTypesTree : zet::kBlockSubtypesTree];
    const auto& values = staged.values[bundle];
    int previous = 0;
    unsigned pending = 0;
    std::size_t next = 0;
    for (const std::size_t rowEnd : staged.rowEnds[bundle]) {
      for (; next < rowEnd; ++next) {
        if (values[next] == previous) {
          ++pending;
          continue;
        }
        splitRepeats(pending, static_cast<unsigned>(previous), [&](unsigned s) { ++tree[s]; });
        pending = 0;
        ++tree[values[next]];
        previous = values[next];
      }
      // A pending run is flushed at each block-row end, and previous carries over into the next
      // row.
      splitRepeats(pending, static_cast<unsigned>(previous), [&](unsigned s) { ++tree[s]; });
      pending = 0;
    }
  }
  unsigned previousHigh = 0;
  for (const std::int32_t colour : staged.values[zet::kColorsBundle]) {
    // Each high nibble is counted in the tree chosen by the previous colour's high nibble, across
    // the whole plane, as StreamWriter::colour sends it. Low nibbles all share one tree.
    ++counts[zet::kFirstColorHighTree + previousHigh][colour >> 4];
    ++counts[zet::kColorsTree][colour & 15];
    previousHigh = static_cast<unsigned>(colour >> 4);
  }
  for (const std::int32_t row : staged.values[zet::kPatternsBundle]) {
    // A pattern row counts as two symbols, low nibble first, matching the writer.
    ++counts[zet::kPatternsTree][row & 15];
    ++counts[zet::kPatternsTree][row >> 4];
  }
  // Offsets are counted by magnitude only, because their sign goes out as a plain bit.
  for (const std::int32_t dx : staged.values[zet::kXOffsetsBundle]) ++counts[zet::kXOffsetsTree][magnitudeOf(dx)];
  for (const std::int32_t dy : staged.values[zet::kYOffsetsBundle]) ++counts[zet::kYOffsetsTree][magnitudeOf(dy)];
  for (const std::int32_t run : staged.values[zet::kRunsBundle]) ++counts[zet::kRunsTree][run];
  return counts;
}

// Batches of one bundle: each closes at the end of the first block row
// after which it holds 512 values or more; the last closes at the end of
// the plane and may be empty.
std::vector<std::size_t> batchEnds(const std::vector<std::size_t>& rowEnds) {
  std::vector<std::size_t> ends;
  std::size_t start = 0;
  for (const std::size_t rowEnd : rowEnds) {
    // For example, with row ends 300, 600 and 900, the first batch closes at 600 and the plane end
    // gives a last batch ending at 900. If the final row itself closes a batch, its end is pushed
    // twice, so the last batch is empty.
    if (rowEnd - start >= zet::kBatchCloseValues) {
      ends.push_back(rowEnd);
      start = rowEnd;
    }
  }
  ends.push_back(rowEnds.empty() ? 0 : rowEnds.back());
  return ends;
}

class StreamWriter {
 public:
  StreamWriter(BitWriter& out, const StagedPlane& staged, const std::array<CodeTable, zet::kCodeTreeCount>& tables,
               std::uint32_t blocksPerRow, BundleUsage& usage)
      : out_(out), staged_(staged), tables_(tables), usage_(usage) {
    for (unsigned b = 0; b < zet::kBundleCount; ++b) {
      countBits_[b] = zet::countFieldBits(static_cast<zet::BundleKind>(b), blocksPerRow);
      ends_[b] = batchEnds(staged.rowEnds[b]);
      usage_.values[b] = static_cast<std::uint32_t>(staged.values[b].size());
    }
  }

  // Before block row `row`: a new batch for every bundle whose last batch
  // its blocks have used up, or the end mark once no batch is left.
  void refill(std::size_t row) {
    for (unsigned b = 0; b < zet::kBundleCount; ++b) {
      // used is the number of values the blocks of all earlier rows take from the bundle. A batch
      // is due only once they have taken every value written so far; at row 0, both counts are 0,
      // so every bundle gets its first batch.
      const std::size_t used = row == 0 ? 0 : staged_.rowEnds[b][row - 1];
      if (ended_[b] || used < written_[b]) continue;
      const std::uint64_t before = out_.bitCount();
      if (nextBatch_[b] == ends_[b].size()) {
        // A zero count tells the decoder the bundle has ended.
        out_.put(0, countBits_[b]);
        ended_[b] = true;
      } else {
        const std::size_t end = ends_[b][nextBatch_[b]++];
        writeBatch(static_cast<zet::BundleKind>(b), written_[b], end);
        // An empty batch also carries a zero count, so it ends the bundle too.
        if (end == written_[b]) ended_[b] = true;
        written_[b] = end;
      }
      // Usage is measured as the growth of the writer's bit count, which includes the count field
      // and any flags.
      usage_.bits[b] += static_cast<std::uint32_t>(out_.bitCount() - before);
    }
  }

 private:
  void symbol(unsigned tree, unsigned value) { tables_[tree].writeSymbol(out_, value); }

  void colour(std::int32_t value) {
    symbol(zet::kFirstColorHighTree + previousHigh_, static_cast<unsigned>(value >> 4));
    symbol(zet::kColorsTree, static_cast<unsigned>(value & 15));
    previousHigh_ = static_cast<unsigned>(value >> 4);
  }

  void signedMagnitude(unsigned tree, std::int32_t value) {
    symbol(tree, magnitudeOf(value));
    // The sign bit is sent only for nonzero values, as 1 for negative.
    if (value != 0) out_.putBit(value < 0);
  }

  void writeBatch(zet::BundleKind bundle, std::size_t first, std::size_t last) {
    const std::vector<std::int32_t>& all = staged_.values[bundle];
    const auto begin = all.begin() + static_cast<std::ptrdiff_t>(first);
    const auto end = all.begin() + static_cast<std::ptrdiff_t>(last);
    // The value count comes first, so an empty batch is the count alone.
    out_.put(static_cast<std::uint32_t>(last - first), countBits_[bundle]);
    if (first == last) return;
    const bool allZero = std::all_of(begin, end, [](std::int32_t v) { return v == 0; });
    switch (bundle) {
      case zet::kBlockTypesBundle:
      case zet::kBlockSubtypesBundle:
        // An all-zero batch is a set flag followed by a fill value of 0, instead of any symbols.
        if (allZero) return zeroFill();
        out_.putBit(false);
        return writeTypes(bundle == zet::kBlockTypesBundle ? zet::kBlockTypesTree : zet::kBlockSubtypesTree, begin,
                          end);
      case zet::kColorsBundle:
        // A batch of one repeated colour sends a set flag and that colour once, so previousHigh_
        // advances only once for the whole batch.
        if (std::all_of(begin, end, [&](std::int32_t v) { return v == *begin; })) {
          out_.putBit(true);
          return colour(*begin);
        }
        out_.putBit(false);
        for (auto v = begin; v != end; ++v) colour(*v);
        return;
      case zet::kPatternsBundle:
        for (auto v = begin; v != end; ++v) {
          symbol(zet::kPatternsTree, static_cast<unsigned>(*v & 15));
          symbol(zet::kPatternsTree, static_cast<unsigned>(*v >> 4));
        }
        return;
      case zet::kXOffsetsBundle:
      case zet::kYOffsetsBundle: {
        if (allZero) return zeroFill();
        out_.putBit(false);
        const unsigned tree = bundle == zet::kXOffsetsBundle ? zet::kXOffsetsTree : zet::kYOffsetsTree;
        for (auto v = begin; v != end; ++v) signedMagnitude(tree, *v);
        return;
      }
      case zet::kIntraDcBundle:
      case zet::kInterDcBundle:
        return writeDcValues(bundle == zet::kInterDcBundle, begin, end);
      case zet::kRunsBundle:
        if (allZero) return zeroFill();
        out_.putBit(false);
        for (auto v = begin; v != end; ++v) symbol(zet::kRunsTree, static_cast<unsigned>(*v));
        return;
    }
  }

  void zeroFill() {
    out_.putBit(true);
    out_.put(0, zet::kFillValueBits);
  }

  template <typename Iterator>
  void writeTypes(unsigned tree, Iterator begin, Iterator end) {
    // The repeat context resets to 0 at the start of every batch.
    int remembered = 0;
    unsigned pending = 0;
    const auto flush = [&] {
      splitRepeats(pending, static_cast<unsigned>(remembered), [&](unsigned s) { symbol(tree, s); });
      pending = 0;
    };
    for (auto v = begin; v != end; ++v) {
      if (*v == remembered) {
        ++pending;
        continue;
      }
      flush();
      symbol(tree, static_cast<unsigned>(*v));
      remembered = *v;
    }
    flush();
  }

  template <typename Iterator>
  void writeDcValues(bool isSigned, Iterator begin, Iterator end) {
    // The first value is sent whole: inter DC as a magnitude with a sign bit, intra DC unsigned.
    // The values after it are sent as deltas from their predecessors, in groups of kDcGroupSize.
    if (isSigned) {
      out_.put(magnitudeOf(*begin), zet::kInterDcMagnitudeBits);
      if (*begin != 0) out_.putBit(*begin < 0);
    } else {
      out_.put(static_cast<std::uint32_t>(*begin), zet::kIntraDcBits);
    }
    constexpr auto kGroup = static_cast<std::ptrdiff_t>(zet::kDcGroupSize);
    // The last group may be shorter than kDcGroupSize.
    for (auto group = begin + 1; group < end; group += std::min(kGroup, end - group)) {
      const auto groupEnd = group + std::min(kGroup, end - group);
      // A group's width is the bit width of its largest delta magnitude. For example, deltas 3,
      // -5, 0 give width 3 and are sent as 3 with sign 0, 5 with sign 1, then 0 with no sign.
      // Width 0 means every delta is zero, so only the width goes out.
      unsigned width = 0;
      for (auto v = group; v != groupEnd; ++v) {
        width = std::max(width, static_cast<unsigned>(std::bit_width(magnitudeOf(*v - *(v - 1)))));
      }
      out_.put(width, zet::kDcDeltaWidthBits);
      if (width == 0) continue;
      for (auto v = group; v != groupEnd; ++v) {
        const std::int32_t delta = *v - *(v - 1);
        out_.put(magnitudeOf(delta), width);
        if (delta != 0) out_.putBit(delta < 0);
      }
    }
  }

  BitWriter& out_;
  const StagedPlane& staged_;
  const std::array<CodeTable, zet::kCodeTreeCount>& tables_;
  BundleUsage& usage_;
  std::array<unsigned, zet::kBundleCount> countBits_{};
  std::array<std::vector<std::size_t>, zet::kBundleCount> ends_;
  std::array<std::size_t, zet::kBundleCount> nextBatch_{};
  std::array<std::size_t, zet::kBundleCount> written_{};  // values in the batches written so far
  std::array<bool, zet::kBundleCount> ended_{};
  unsigned previousHigh_ = 0;
};

}  // namespace

CodedPlane codePlane(const PlaneToCode& plane, std::uint8_t* out, std::size_t capacity) {
  StagedPlane staged;
  stagePlane(plane, staged);

  const std::array<SymbolCounts, zet::kCodeTreeCount> counts = countSymbols(staged);
  std::array<CodeTable, zet::kCodeTreeCount> tables;
  BitWriter writer(out, capacity);
  // Every tree's table precedes the first batch, because the batches are coded with these tables.
  for (unsigned t = 0; t < zet::kCodeTreeCount; ++t) {
    tables[t] = chooseCodeTable(counts[t]);
    writeCodeTable(writer, tables[t]);
  }

  CodedPlane coded;
  StreamWriter stream(writer, staged, tables, plane.width / 8, coded.usage);
  std::uint64_t rowStart = 0;
  // Each row's due batches come before that row's block bits, in the order the decoder needs them.
  for (std::size_t row = 0; row < staged.rowBitEnds.size(); ++row) {
    stream.refill(row);
    staged.blockBits.copyTo(writer, rowStart, staged.rowBitEnds[row]);
    rowStart = staged.rowBitEnds[row];
  }
  // On overflow, the writer has stored only the bytes that fit in the buffer, and fits is false.
  coded.bytes = static_cast<std::uint32_t>(writer.finishWords());
  coded.fits = !writer.overflowed();
  return coded;
}

}  // namespace movra
