/*
 * Builds a prefix code from counts. buildCode adds a leaf per counted value and keeps the list
 * ordered by falling count with insertSorted. It then merges the last two (smallest) entries into
 * a new node appended to the node table, until one entry, the root, remains. assignCodes walks the
 * table from the root with an explicit stack, giving each leaf its path bits and length. Nodes
 * refer to their children by index.
 */
#include "zetutil/sound/huffman/huffman_code.h"

#include <algorithm>
#include <utility>

namespace zet::huffman {

void insertSorted(std::vector<ListEntry>& list, ListEntry entry) {
  // The list falls from front to back, so the first smaller count is found
  // by bisection.
  auto found = std::upper_bound(list.begin(), list.end(), entry.count,
                                [](std::uint32_t count, const ListEntry& listed) { return count > listed.count; });
  // The comparison finds the first entry with a smaller count; with none, the entry goes last.
  if (found == list.end()) {
    list.push_back(entry);
  } else if (found->count == list.back().count) {
    list.push_back(std::exchange(*found, entry));
  } else {
    list.insert(found, entry);
  }
}

Code buildCode(const std::uint32_t* counts, std::uint32_t valueCount) {
  Code code;
  std::vector<ListEntry> list;
  for (std::uint32_t value = 0; value < valueCount; ++value) {
    if (!counts[value]) continue;
    code.nodes.push_back({counts[value], -1, -1, value});
    insertSorted(list, {counts[value], static_cast<std::int32_t>(code.nodes.size() - 1)});
  }
  if (list.empty()) return code;
  // n leaves make n-1 internal nodes, 2n-1 in all: 3 leaves reserve 5.
  code.nodes.reserve(code.nodes.size() * 2 - 1);
  while (list.size() > 1) {
    // `second` is the smallest entry and becomes child 1; `first`, the next smallest, becomes
    // child 0.
    const ListEntry second = list.back();
    list.pop_back();
    const ListEntry first = list.back();
    list.pop_back();
    // A sum past 32 bits saturates rather than wraps, so the list stays in
    // order.
    const std::uint64_t sum = std::uint64_t{first.count} + second.count;
    const auto count = static_cast<std::uint32_t>(std::min<std::uint64_t>(sum, UINT32_MAX));
    code.nodes.push_back({count, first.node, second.node, 0});
    ++code.internalNodes;
    insertSorted(list, {count, static_cast<std::int32_t>(code.nodes.size() - 1)});
  }
  // With one value the loop never runs and the root is that leaf, with a code of length 0.
  code.root = list.front().node;
  return code;
}

bool assignCodes(const Code& code, std::uint32_t* codes, std::uint8_t* lengths) {
  // Nothing counted: no entry is touched and it succeeds.
  if (code.root < 0) return true;
  struct Step {
    std::int32_t node;
    std::uint32_t bits;
    std::uint32_t length;
  };
  std::vector<Step> pending{{code.root, 0, 0}};
  while (!pending.empty()) {
    const Step step = pending.back();
    pending.pop_back();
    const CodeNode& node = code.nodes[static_cast<std::size_t>(step.node)];
    if (node.isLeaf()) {
      codes[node.value] = step.bits;
      lengths[node.value] = static_cast<std::uint8_t>(step.length);
      continue;
    }
    // Checked before the children are pushed: a node at depth 30 would give children of length 31
    // and fails.
    if (step.length + 1 > kLongestCode) return false;
    // The branch at depth d is bit d: the root's branch goes out first.
    pending.push_back({node.first, step.bits, step.length + 1});
    // The root's second child gets bits 1 at length 1; that node's children get 01 and 11 at
    // length 2.
    pending.push_back({node.second, step.bits | (1u << step.length), step.length + 1});
  }
  return true;
}

}  // namespace zet::huffman
