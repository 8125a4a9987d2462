#include "zetutil/sound/huffman/huffman_tree.h"

#include <algorithm>
#include <new>
#include <optional>

#include "zetutil/core/bit_file.h"
#include "zetutil/sound/huffman/huffman_code.h"

namespace zet {

namespace {

constexpr std::uint32_t kByteValues = 256;
constexpr std::uint32_t kWordValues = 65536;
// An escape earns a code only when it saves more than its own leaf costs.
constexpr std::uint32_t kEscapeWorthCounting = 32;
constexpr std::uint8_t kUnusableLength = 255;

constexpr std::int32_t kResultNothingCounted = 12;
constexpr std::int32_t kResultOneValue = 20;
constexpr std::int32_t kResultBase = 16;
constexpr std::int32_t kResultPerNode = 8;

HuffTreeState& stateOf(HuffTree* tree) { return *tree->internal; }

std::uint32_t valueCount(const HuffTreeState& state) { return state.byteTree ? kByteValues : kWordValues; }

// Everything one HuffStartEncode will write, worked out before any bit goes
// out.
struct Plan {
  huffman::Code code;
  std::vector<std::uint32_t> codes;
  std::vector<std::uint8_t> lengths;
  // 16-bit trees.
  std::array<std::uint32_t, 3> escapes{};
  std::array<bool, 3> escapeUsable{};
  std::unique_ptr<Plan> low, high;
};

std::unique_ptr<Plan> planCode(HuffTreeState& state);

void pointHeadAtTables(HuffTreeState& state) {
  state.head.codes = state.codes.data();
  state.head.lengths = state.lengths.data();
}

// Takes for escape k the lowest value above the previous choice that was
// never counted. When every value was counted none is left: the escape
// repeats the previous one (or is 0) and is never sent.
void chooseEscapes(const HuffTreeState& state, std::vector<std::uint32_t>& counts, Plan& plan) {
  std::uint32_t next = 0;
  for (std::size_t k = 0; k < 3; ++k) {
    while (next < kWordValues && counts[next]) ++next;
    if (next == kWordValues) {
      plan.escapes[k] = k ? plan.escapes[k - 1] : 0;
      plan.escapeUsable[k] = false;
      continue;
    }
    plan.escapes[k] = next;
    plan.escapeUsable[k] = state.head.escapes[k] >= kEscapeWorthCounting;
    if (plan.escapeUsable[k]) counts[next] = state.head.escapes[k];
    ++next;
  }
}

// The byte trees describe the leaf values: each distinct value counts its
// low and its high byte once.
std::unique_ptr<Plan> planByteTree(HuffTreePrivate& byteTree, const std::vector<std::uint32_t>& counts, int shift) {
  HuffTree* head = &byteTree.head;
  clearHuffStats(head);
  for (std::uint32_t value = 0; value < kWordValues; ++value) {
    if (counts[value]) countHuffValue(head, (value >> shift) & 0xFF);
  }
  return planCode(byteTree);
}

std::unique_ptr<Plan> planCode(HuffTreeState& state) {
  auto plan = std::make_unique<Plan>();
  std::vector<std::uint32_t> counts = state.codes;
  if (!state.byteTree) {
    chooseEscapes(state, counts, *plan);
    plan->low = planByteTree(*state.lowTree, counts, 0);
    plan->high = planByteTree(*state.highTree, counts, 8);
    if (!plan->low || !plan->high) return nullptr;
  }
  plan->code = huffman::buildCode(counts.data(), valueCount(state));
  plan->codes.assign(valueCount(state), 0);
  plan->lengths.assign(valueCount(state), 0);
  if (!huffman::assignCodes(plan->code, plan->codes.data(), plan->lengths.data())) return nullptr;
  // A tree has at most 65536 leaves, so a subtree below the root holds at
  // most 65534 internal nodes: the format's limit of 65535 per subtree is
  // never reached and needs no check.
  if (!state.byteTree) {
    for (std::size_t k = 0; k < 3; ++k) {
      if (!plan->escapeUsable[k] && !counts[plan->escapes[k]]) plan->lengths[plan->escapes[k]] = kUnusableLength;
    }
  }
  return plan;
}

void putBits(HuffTreeState& state, std::uint32_t value, std::uint32_t bitCount) {
  if (bitCount) filePutBits(state.head.output, value, bitCount);
}

void putCodeOf(HuffTreeState& state, std::uint32_t value) {
  putBits(state, state.codes[value], state.lengths[value]);
}

void writeLeafValue(HuffTreeState& state, std::uint32_t value) {
  if (state.byteTree) {
    putBits(state, value, 8);
    return;
  }
  putCodeOf(*state.lowTree, value & 0xFF);
  putCodeOf(*state.highTree, value >> 8);
}

// A node is 1 and its two children, a leaf 0 and its value. Depth is at most
// 30, the longest code.
void writeTree(HuffTreeState& state, const huffman::Code& code, std::int32_t index) {
  const huffman::CodeNode& node = code.nodes[static_cast<std::size_t>(index)];
  if (node.isLeaf()) {
    putBits(state, 0, 1);
    writeLeafValue(state, node.value);
    return;
  }
  putBits(state, 1, 1);
  writeTree(state, code, node.first);
  writeTree(state, code, node.second);
}

// Takes the planned code into the record and writes the description after
// its leading 1: the byte trees and escapes of a 16-bit tree, the tree, 0.
std::int32_t commitAndWrite(HuffTreeState& state, Plan& plan) {
  state.head.lasts[0] = state.head.lasts[1] = state.head.lasts[2] = 0;
  state.codes = std::move(plan.codes);
  state.lengths = std::move(plan.lengths);
  pointHeadAtTables(state);
  putBits(state, 1, 1);
  if (!state.byteTree) {
    commitAndWrite(*state.lowTree, *plan.low);
    commitAndWrite(*state.highTree, *plan.high);
    state.escapeUsable = plan.escapeUsable;
    for (std::size_t k = 0; k < 3; ++k) {
      state.head.escapes[k] = plan.escapes[k];
      putBits(state, plan.escapes[k], 16);
    }
  }
  writeTree(state, plan.code, plan.code.root);
  putBits(state, 0, 1);
  if (plan.code.internalNodes == 0) return kResultOneValue;
  state.head.count = 0;
  state.head.bits = 0;
  return kResultBase + kResultPerNode * static_cast<std::int32_t>(plan.code.internalNodes);
}

}  // namespace

void HuffTreeDeleter::operator()(HuffTreePrivate* tree) const noexcept { delete tree; }

namespace {

OwnedHuffTree openOwnedTree(bool byteTree) {
  OwnedHuffTree tree(new (std::nothrow) HuffTreePrivate);
  if (!tree) return nullptr;
  tree->byteTree = byteTree;
  tree->codes.assign(valueCount(*tree), 0);
  tree->lengths.assign(valueCount(*tree), 0);
  tree->head.internal = tree.get();
  pointHeadAtTables(*tree);
  if (!byteTree) {
    tree->lowTree = openOwnedTree(true);
    tree->highTree = openOwnedTree(true);
    if (!tree->lowTree || !tree->highTree) return nullptr;
    tree->head.low_tree = &tree->lowTree->head;
    tree->head.high_tree = &tree->highTree->head;
  }
  return tree;
}

}  // namespace

HuffTree* openHuffTree(bool byteTree) {
  OwnedHuffTree tree = openOwnedTree(byteTree);
  return tree ? &tree.release()->head : nullptr;
}

void closeHuffTree(HuffTree* tree) noexcept { HuffTreeDeleter{}(tree->internal); }

void setHuffOutput(HuffTree* tree, ZetFileRecord* output) noexcept {
  tree->output = output;
  if (tree->low_tree) tree->low_tree->output = output;
  if (tree->high_tree) tree->high_tree->output = output;
}

void clearHuffStats(HuffTree* tree) noexcept {
  HuffTreeState& state = stateOf(tree);
  std::fill(state.codes.begin(), state.codes.end(), 0u);
  tree->has_stats = 0;
  tree->lasts[0] = tree->lasts[1] = tree->lasts[2] = 0;
  tree->escapes[0] = tree->escapes[1] = tree->escapes[2] = 0;
}

void clearHuffLasts(HuffTree* tree) noexcept { tree->lasts[0] = tree->lasts[1] = tree->lasts[2] = 0; }

void countHuffValue(HuffTree* tree, std::uint32_t value) noexcept {
  HuffTreeState& state = stateOf(tree);
  value &= valueCount(state) - 1;
  tree->has_stats = 1;
  if (state.byteTree) {
    ++state.codes[value];
    return;
  }
  std::uint32_t* lasts = tree->lasts;
  const std::uint32_t* hit = std::find(lasts, lasts + 3, value);
  if (hit == lasts + 3) {
    ++state.codes[value];
  } else {
    const auto k = static_cast<std::size_t>(hit - lasts);
    ++tree->escapes[k];
    // The value keeps a code of its own for when it is not among the lasts.
    if (!state.codes[value]) state.codes[value] = 1;
    if (k == 0) return;
  }
  lasts[2] = lasts[1];
  lasts[1] = lasts[0];
  lasts[0] = value;
}

std::int32_t startHuffEncode(HuffTree* tree) {
  HuffTreeState& state = stateOf(tree);
  clearHuffLasts(tree);
  if (!tree->has_stats) {
    putBits(state, 0, 1);
    return kResultNothingCounted;
  }
  std::unique_ptr<Plan> plan = planCode(state);
  if (!plan) {
    tree->too_deep = 1;
    return -1;
  }
  tree->too_deep = 0;
  return commitAndWrite(state, *plan);
}

std::uint32_t encodeHuffValue(HuffTree* tree, std::uint32_t value) noexcept {
  HuffTreeState& state = stateOf(tree);
  value &= valueCount(state) - 1;
  std::uint32_t sent = value;
  std::uint32_t* lasts = tree->lasts;
  if (!state.byteTree) {
    for (std::size_t k = 0; k < 3; ++k) {
      if (lasts[k] != value) continue;
      const std::uint32_t escape = tree->escapes[k];
      if (state.escapeUsable[k] && state.lengths[value] > state.lengths[escape]) {
        sent = escape;
        break;
      }
    }
    if (value != lasts[0]) {
      lasts[2] = lasts[1];
      lasts[1] = lasts[0];
      lasts[0] = value;
    }
  }
  tree->bits += state.lengths[sent];
  tree->count += state.byteTree ? 1 : 2;
  return filePutBits(tree->output, state.codes[sent], state.lengths[sent]);
}

}  // namespace zet
