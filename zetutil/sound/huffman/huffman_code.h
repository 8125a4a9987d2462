// A prefix code built from value counts: the sorted list with its insertion
// rule, the merge of the two smallest entries into a node, and each value's
// code as the path from the root.
#pragma once

#include <cstdint>
#include <vector>

namespace zet::huffman {

// The longest code a tree may hold; 31 bits or more are refused.
inline constexpr std::uint32_t kLongestCode = 30;

struct CodeNode {
  std::uint32_t count = 0;
  // Internal nodes: the children, as indices into the node table. Leaves:
  // both -1 and `value` set.
  std::int32_t first = -1;
  std::int32_t second = -1;
  std::uint32_t value = 0;

  bool isLeaf() const { return first < 0; }
};

struct Code {
  std::vector<CodeNode> nodes;
  std::int32_t root = -1;  // -1: no value was counted
  std::uint32_t internalNodes = 0;
  bool tooDeep = false;  // a code would be longer than kLongestCode
};

// One list entry: a node's count and its index in the node table.
struct ListEntry {
  std::uint32_t count;
  std::int32_t node;
};

// Adds `entry` to a list sorted by count from highest to lowest: it goes
// before the first entry with a smaller count, and when that entry's count
// equals the last entry's, the entry found moves to the end and the new one
// takes its place, so a run of equal counts is never shifted.
void insertSorted(std::vector<ListEntry>& list, ListEntry entry);

// Builds the code of every value with a non-zero count (values taken in
// rising order). A single value becomes a root leaf with a code of length 0.
Code buildCode(const std::uint32_t* counts, std::uint32_t valueCount);

// Fills `codes` and `lengths` of every leaf: the path from the root, first
// child 0, second child 1, stored so that writing the code least
// significant bit first sends the root's branch first. Entries of values
// without a leaf are left as they are. False (and nothing is trusted) when
// a code is longer than kLongestCode.
bool assignCodes(const Code& code, std::uint32_t* codes, std::uint8_t* lengths);

}  // namespace zet::huffman
