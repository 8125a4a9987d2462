/*
 * Chooses one tree's prefix table and symbol order by counting the bits that the coded symbols and
 * the table's description would take. The baseline is table 0 in identity order at 4 bits a
 * symbol. Each other table is first checked against a lower bound, so tables that cannot beat the
 * current best are skipped. For each remaining table, the list form is costed at every list length
 * and the merge form at every merge depth, and the cheaper of the two is kept. withIndices then
 * fills the inverse order that writeSymbol uses, and writeCodeTable emits the choice field by
 * field.
 */
#include "movramake/bitstream/code_table_choice.h"

#include <algorithm>
#include <numeric>

#include "zetutil/movra/format/stream_fields.h"

namespace movra {
namespace {

// These are the largest values the list-length and merge-depth fields can carry.
constexpr unsigned kMaxListLength = (1u << zet::kListedSymbolsBits) - 1;
constexpr unsigned kMaxMergeDepth = (1u << zet::kMergePassesBits) - 1;

// Bits of the list form naming the first n + 1 symbols, form bit aside.
constexpr std::uint64_t listFormBits(unsigned n) { return zet::kListedSymbolsBits + zet::kListedSymbolBits * (n + 1); }

// One byte per symbol, or per code index.
using SymbolBytes = std::array<std::uint8_t, zet::kPrefixCodeSymbols>;

struct Ranking {
  SymbolBytes bySymbol{};  // rank of each symbol
  SymbolBytes ranked{};    // symbols by decreasing count
};

// The stable sort leaves symbols with equal counts in ascending symbol order, so ties always rank
// the same way. bySymbol is the inverse permutation of ranked.
Ranking rank(const SymbolCounts& counts) {
  Ranking ranking;
  std::iota(ranking.ranked.begin(), ranking.ranked.end(), std::uint8_t{0});
  std::stable_sort(ranking.ranked.begin(), ranking.ranked.end(),
                   [&](std::uint8_t a, std::uint8_t b) { return counts[a] > counts[b]; });
  for (unsigned r = 0; r < zet::kPrefixCodeSymbols; ++r) {
    ranking.bySymbol[ranking.ranked[r]] = static_cast<std::uint8_t>(r);
  }
  return ranking;
}

std::uint64_t orderCost(unsigned table, const SymbolBytes& order, const SymbolCounts& counts) {
  std::uint64_t cost = 0;
  for (unsigned j = 0; j < zet::kPrefixCodeSymbols; ++j) {
    // Code index j costs its code length once for each occurrence of the symbol placed at
    // order[j].
    cost += std::uint64_t{zet::prefixCodes[table][j].length} * counts[order[j]];
  }
  return cost;
}

// The fewest bits table t can spend on the symbols: its shortest codes on
// the commonest symbols, with the bits the cheapest form takes to say so.
std::uint64_t leastCost(unsigned t, const SymbolCounts& counts, const Ranking& ranking) {
  // Each table's code lengths are sorted ascending once and reused on every call.
  static const auto sortedLengths = [] {
    std::array<SymbolBytes, zet::kPrefixCodeTables> lengths{};
    for (unsigned table = 0; table < zet::kPrefixCodeTables; ++table) {
      for (unsigned j = 0; j < zet::kPrefixCodeSymbols; ++j) lengths[table][j] = zet::prefixCodes[table][j].length;
      std::sort(lengths[table].begin(), lengths[table].end());
    }
    return lengths;
  }();
  // Pairing the shortest lengths with the highest counts gives a total that no symbol order can
  // undercut. The bound then adds listFormBits(0), the description of a one-symbol list.
  std::uint64_t cost = listFormBits(0);
  for (unsigned j = 0; j < zet::kPrefixCodeSymbols; ++j) {
    cost += std::uint64_t{sortedLengths[t][j]} * counts[ranking.ranked[j]];
  }
  return cost;
}

struct Form {
  std::uint64_t cost = ~std::uint64_t{0};
  CodeTable table;
};

Form bestListForm(unsigned t, const SymbolCounts& counts, const Ranking& ranking) {
  Form best;
  for (unsigned n = 0; n <= kMaxListLength; ++n) {
    CodeTable candidate;
    candidate.table = t;
    candidate.listForm = true;
    candidate.listLength = n;
    std::array<bool, 16> listed{};
    unsigned j = 0;
    // The n + 1 commonest symbols take the first code indices in rank order. The unlisted symbols
    // follow in ascending symbol order, which is the only order the list form can express for
    // them.
    for (; j <= n; ++j) {
      candidate.order[j] = ranking.ranked[j];
      listed[ranking.ranked[j]] = true;
    }
    for (unsigned s = 0; s < zet::kPrefixCodeSymbols; ++s) {
      if (!listed[s]) candidate.order[j++] = static_cast<std::uint8_t>(s);
    }
    const std::uint64_t cost = listFormBits(n) + orderCost(t, candidate.order, counts);
    // The strict comparison keeps the shortest list among equally cheap ones.
    if (cost < best.cost) best = {cost, candidate};
  }
  return best;
}

Form bestMergeForm(unsigned t, const SymbolCounts& counts, const Ranking& ranking) {
  // The sort key is the code length the table gives to a symbol's rank, so sorting by it moves
  // common symbols toward short codes. Each recorded comparison bit lets the same sort be replayed
  // from the identity order.
  const auto key = [&](std::uint8_t symbol) { return zet::prefixCodes[t][ranking.bySymbol[symbol]].length; };
  CodeTable working;
  working.table = t;
  std::iota(working.order.begin(), working.order.end(), std::uint8_t{0});
  // The first pass compares the adjacent pairs; each bit records whether a pair was swapped.
  // Sixteen symbols give eight pair bits.
  for (unsigned i = 0; i < zet::kPrefixCodeSymbols; i += 2) {
    const bool swap = key(working.order[i + 1]) < key(working.order[i]);
    if (swap) std::swap(working.order[i], working.order[i + 1]);
    working.sortBits[working.sortBitCount++] = swap;
  }

  Form best;
  for (unsigned depth = 0;; ++depth) {
    working.mergeDepth = depth;
    // Depth d is charged for its depth field, every sort bit recorded so far and the order that
    // has been reached. The loop then merges one level further.
    const std::uint64_t cost = zet::kMergePassesBits + working.sortBitCount + orderCost(t, working.order, counts);
    if (cost < best.cost) best = {cost, working};
    if (depth == kMaxMergeDepth) break;
    // Depth 0 merges sorted runs of 2 into runs of 4, depth 1 runs of 4 into 8, and so on.
    const unsigned run = 2u << depth;
    SymbolBytes merged{};
    for (unsigned start = 0; start < zet::kPrefixCodeSymbols; start += 2 * run) {
      unsigned a = start, b = start + run, out = start;
      const unsigned aEnd = start + run, bEnd = start + 2 * run;
      while (a < aEnd && b < bEnd) {
        // When the keys are equal, the element is taken from the second run only if that run has
        // fewer elements left than the first. A bit is recorded only while both runs still hold
        // elements, because the tail copies below are implied.
        const bool takeB = key(working.order[b]) < key(working.order[a]) ||
                           (key(working.order[b]) == key(working.order[a]) && bEnd - b < aEnd - a);
        working.sortBits[working.sortBitCount++] = takeB;
        merged[out++] = takeB ? working.order[b++] : working.order[a++];
      }
      while (a < aEnd) merged[out++] = working.order[a++];
      while (b < bEnd) merged[out++] = working.order[b++];
    }
    working.order = merged;
  }
  return best;
}

CodeTable withIndices(CodeTable table) {
  for (unsigned j = 0; j < zet::kPrefixCodeSymbols; ++j) table.indexOf[table.order[j]] = static_cast<std::uint8_t>(j);
  return table;
}

}  // namespace

CodeTable chooseCodeTable(const SymbolCounts& counts) {
  const std::uint64_t total = std::accumulate(counts.begin(), counts.end(), std::uint64_t{0});
  CodeTable best;
  std::iota(best.order.begin(), best.order.end(), std::uint8_t{0});
  // The table-0 baseline is 4 bits for every coded symbol.
  std::uint64_t bestCost = 4 * total;
  // Every other table costs at least 7 bits to describe, more than a tree
  // with at most one symbol costs at 4 bits a symbol.
  if (bestCost <= 7) return withIndices(best);
  const Ranking ranking = rank(counts);
  for (unsigned t = 1; t < zet::kPrefixCodeTables; ++t) {
    // The bound lets a table that cannot beat the current best skip both form searches.
    if (leastCost(t, counts, ranking) >= bestCost) continue;
    const Form list = bestListForm(t, counts, ranking);
    const Form merge = bestMergeForm(t, counts, ranking);
    // On equal cost the merge form is preferred.
    const Form& cheaper = merge.cost <= list.cost ? merge : list;
    if (cheaper.cost < bestCost) {
      bestCost = cheaper.cost;
      best = cheaper.table;
    }
  }
  return withIndices(best);
}

void writeCodeTable(BitWriter& out, const CodeTable& table) {
  out.put(table.table, zet::kTreeTableBits);
  // Table 0 is sent as its table field alone. The list form sends n and the n + 1 listed symbols;
  // the merge form sends the depth followed by every pair bit and merge bit.
  if (table.table == 0) return;
  out.putBit(table.listForm);
  if (table.listForm) {
    out.put(table.listLength, zet::kListedSymbolsBits);
    for (unsigned j = 0; j <= table.listLength; ++j) out.put(table.order[j], zet::kListedSymbolBits);
    return;
  }
  out.put(table.mergeDepth, zet::kMergePassesBits);
  for (unsigned i = 0; i < table.sortBitCount; ++i) out.putBit(table.sortBits[i]);
}

}  // namespace movra
