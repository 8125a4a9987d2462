// Where the frames and the sound of an AVI file lie: tables of chunks built
// from the OpenDML indexes (a stream's super index "indx" pointing at
// standard indexes "ix##"), from the "idx1" index (offsets from the "movi"
// list or from the file's start), or by walking every "movi" list.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "zetutil/media/avi/avi_file.h"

namespace zet::avi {

struct AviChunk {
  std::uint64_t offset = 0;  // of the chunk's data
  std::uint32_t size = 0;
  bool key = true;
};

// Palette entries that take effect from video frame `frame` on.
struct AviPaletteChange {
  std::uint32_t frame = 0;
  std::uint64_t offset = 0;
  std::uint32_t size = 0;
};

struct AviChunkTables {
  std::vector<AviChunk> video;
  std::vector<AviPaletteChange> paletteChanges;
  std::vector<AviChunk> sound;
  // False when the chunks were found by walking the lists, which carry no
  // key-frame flags.
  bool keyFlagsKnown = true;
};

// A "movi" list: its type code's offset (where idx1 offsets may count
// from) and the end of its data, cut to the file's end.
struct AviMoviList {
  std::uint64_t typeOffset = 0;
  std::uint64_t end = 0;
};

struct AviIndexSources {
  std::vector<AviMoviList> moviLists;
  bool hasIdx1 = false;
  std::uint64_t idx1Offset = 0;  // of its data
  std::uint32_t idx1Size = 0;
  int videoStream = -1;
  int audioStream = -1;
  // The body of each stream's "indx" chunk, empty when it has none.
  std::span<const std::uint8_t> videoIndex;
  std::span<const std::uint8_t> audioIndex;
};

// Each fills `tables` (cleared first) and says whether it found video
// frames, or sound when the file has no video stream; `scratch` holds index pieces while they are read. Entries whose
// chunk does not lie inside the file are left out, and all tables together
// never hold more entries than the file has room for chunks.
bool tablesFromOpenDml(AviFile& file, const AviIndexSources& sources, AviChunkTables& tables,
                       std::vector<std::uint8_t>& scratch);
bool tablesFromIdx1(AviFile& file, const AviIndexSources& sources, AviChunkTables& tables,
                    std::vector<std::uint8_t>& scratch);
bool tablesFromScan(AviFile& file, const AviIndexSources& sources, AviChunkTables& tables);

// The OpenDML indexes list no palette changes: this walks the "movi" lists
// for the video stream's "##pc" chunks, counting its frames to place them.
void paletteChangesFromScan(AviFile& file, const AviIndexSources& sources, AviChunkTables& tables);

}  // namespace zet::avi
