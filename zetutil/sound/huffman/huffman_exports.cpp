// The exported functions of the Huffman encoder.
#include "zetutil.h"
#include "zetutil/core/export_guard.h"
#include "zetutil/sound/huffman/huffman_tree.h"

// A non-zero byteTree opens an 8-bit tree of 256 values; 0 opens a 16-bit tree with its low and
// high byte trees.
ZET_EXPORT HuffTree* ZET_CALL HuffOpen(int32_t byteTree) {
  return zet::guardedExport(static_cast<HuffTree*>(nullptr), [&] { return zet::openHuffTree(byteTree != 0); });
}

// The output also goes to both byte trees of a 16-bit tree.
ZET_EXPORT void ZET_CALL HuffSetOutput(HuffTree* tree, ZetFile file) {
  zet::guardedExport(zet::kNoResult, [&] {
    if (tree) zet::setHuffOutput(tree, file);
  });
}

ZET_EXPORT void ZET_CALL HuffClose(HuffTree* tree) {
  zet::guardedExport(zet::kNoResult, [&] {
    if (tree) zet::closeHuffTree(tree);
  });
}

ZET_EXPORT void ZET_CALL HuffInitStats(HuffTree* tree) {
  zet::guardedExport(zet::kNoResult, [&] {
    if (tree) zet::clearHuffStats(tree);
  });
}

ZET_EXPORT void ZET_CALL HuffInitLasts(HuffTree* tree) {
  zet::guardedExport(zet::kNoResult, [&] {
    if (tree) zet::clearHuffLasts(tree);
  });
}

// The value is masked to the tree's range: 256 or 65536 values.
ZET_EXPORT void ZET_CALL HuffAddStat(HuffTree* tree, uint32_t value) {
  zet::guardedExport(zet::kNoResult, [&] {
    if (tree) zet::countHuffValue(tree, value);
  });
}

// A null tree gives -1, the same result as a code that would be too deep.
ZET_EXPORT int32_t ZET_CALL HuffStartEncode(HuffTree* tree) {
  return zet::guardedExport(-1, [&] { return tree ? zet::startHuffEncode(tree) : -1; });
}

// A null tree writes nothing and gives 0.
ZET_EXPORT uint32_t ZET_CALL HuffEncode(HuffTree* tree, uint32_t value) {
  return zet::guardedExport(0u, [&] { return tree ? zet::encodeHuffValue(tree, value) : 0u; });
}
