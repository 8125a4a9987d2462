#include "zetutil/media/avi/avi_index.h"

#include <algorithm>

#include "zetutil/media/avi/avi_format.h"
#include "zetutil/media/still/byte_view.h"

namespace zet::avi {

namespace {

using still::ByteView;

// "idx1" is read this many entries at a time.
constexpr std::size_t kIdx1EntriesPerRead = 4096;
constexpr std::size_t kIdx1EntryBytes = 16;
// A standard index of the largest files ("ix##", 8 bytes an entry) stays
// far below this; anything bigger is damaged.
constexpr std::uint32_t kLargestStandardIndex = 64u << 20;
constexpr std::size_t kIndexHeaderBytes = 24;
constexpr std::uint8_t kIndexOfIndexes = 0;
constexpr std::uint8_t kIndexOfChunks = 1;
// A standard index entry's size with this bit set is a frame that is not a
// key frame.
constexpr std::uint32_t kNotKeyFrame = 0x80000000;

std::uint64_t le64(ByteView view, std::size_t offset) {
  return std::uint64_t{view.le32(offset)} | std::uint64_t{view.le32(offset + 4)} << 32;
}

// Files each chunk into its table, keeping only chunks inside the file and
// at most one entry for every 8 bytes of the file (the smallest chunk).
class TableFiller {
 public:
  TableFiller(const AviFile& file, const AviIndexSources& sources, AviChunkTables& tables)
      : file_(file), sources_(sources), tables_(tables), budget_(file.size() / kChunkHeaderBytes) {
    tables_.video.clear();
    tables_.paletteChanges.clear();
    tables_.sound.clear();
    tables_.keyFlagsKnown = true;
  }

  // False once the budget is spent: the caller stops.
  bool add(std::uint32_t id, std::uint64_t offset, std::uint32_t size, bool key) {
    if (budget_ == 0) return false;
    if (!file_.holds(offset, size)) return true;
    const StreamChunkId chunk = parseStreamChunkId(id);
    if (chunk.stream == sources_.videoStream && chunk.kind == StreamChunkKind::Video) {
      tables_.video.push_back({offset, size, key});
    } else if (chunk.stream == sources_.videoStream && chunk.kind == StreamChunkKind::PaletteChange) {
      tables_.paletteChanges.push_back({static_cast<std::uint32_t>(tables_.video.size()), offset, size});
    } else if (chunk.stream == sources_.audioStream && chunk.kind == StreamChunkKind::Sound) {
      tables_.sound.push_back({offset, size, true});
    } else {
      return true;
    }
    --budget_;
    return true;
  }

  // Whether the tables hold what the file is read for: video frames, or
  // sound in a file without a video stream.
  bool found() const { return sources_.videoStream >= 0 ? !tables_.video.empty() : !tables_.sound.empty(); }

 private:
  const AviFile& file_;
  const AviIndexSources& sources_;
  AviChunkTables& tables_;
  std::uint64_t budget_;
};

// A standard index: the chunk id, a base offset and entries of (offset
// from the base to the chunk's data, size with the not-a-key-frame bit).
bool addStandardIndex(ByteView body, TableFiller& filler, const AviFile& file) {
  const std::size_t stride = std::size_t{body.le16(0)} * 4;
  if (stride < 8) return true;
  const std::uint32_t id = body.le32(8);
  const std::uint64_t base = le64(body, 12);
  if (base > file.size()) return true;
  const std::size_t count = std::min<std::size_t>(body.le32(4), (body.size() - kIndexHeaderBytes) / stride);
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t at = kIndexHeaderBytes + i * stride;
    const std::uint32_t size = body.le32(at + 4);
    if (!filler.add(id, base + body.le32(at), size & ~kNotKeyFrame, (size & kNotKeyFrame) == 0)) return false;
  }
  return true;
}

// A stream's "indx": a super index whose entries (offset of an "ix##"
// chunk, its size, its duration) point at standard indexes, or rarely a
// standard index itself.
bool addStreamIndex(std::span<const std::uint8_t> indx, TableFiller& filler, AviFile& file,
                    std::vector<std::uint8_t>& scratch) {
  const ByteView body{indx};
  if (!body.holds(0, kIndexHeaderBytes)) return true;
  if (body.u8(3) == kIndexOfChunks) return addStandardIndex(body, filler, file);
  if (body.u8(3) != kIndexOfIndexes || body.le16(0) != 4) return true;
  const std::size_t count = std::min<std::size_t>(body.le32(4), (body.size() - kIndexHeaderBytes) / 16);
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint64_t at = le64(body, kIndexHeaderBytes + i * 16);
    std::uint8_t header[kChunkHeaderBytes];
    if (!file.read(at, header, sizeof header)) continue;
    const std::uint32_t size = ByteView{header}.le32(4);
    if (size < kIndexHeaderBytes || size > kLargestStandardIndex || !file.holds(at + kChunkHeaderBytes, size)) continue;
    scratch.resize(size);
    if (!file.read(at + kChunkHeaderBytes, scratch.data(), size)) continue;
    const ByteView standard{scratch};
    if (standard.u8(3) != kIndexOfChunks) continue;
    if (!addStandardIndex(standard, filler, file)) return false;
  }
  return true;
}

// Whether the chunk header at `offset` carries the index entry's id (a
// "rec " entry points at a list).
bool chunkAt(AviFile& file, std::uint64_t offset, std::uint32_t id) {
  std::uint8_t found[4];
  if (!file.read(offset, found, sizeof found)) return false;
  const std::uint32_t code = ByteView{found}.le32(0);
  return code == id || (id == fourCc("rec ") && code == fourCc("LIST"));
}

// Calls `visit(id, data offset, size)` for each chunk of the "movi" lists
// in file order, stepping into their "rec " lists, until it returns false
// or a chunk runs past its list.
template <typename Visit>
void walkMoviLists(AviFile& file, const AviIndexSources& sources, Visit visit) {
  for (const AviMoviList& list : sources.moviLists) {
    std::uint64_t at = list.typeOffset + 4;
    while (at + kChunkHeaderBytes <= list.end) {
      std::uint8_t header[kChunkHeaderBytes];
      if (!file.read(at, header, sizeof header)) break;
      const std::uint32_t id = ByteView{header}.le32(0);
      const std::uint32_t size = ByteView{header}.le32(4);
      if (id == fourCc("LIST")) {
        // A "rec " list groups chunks of one moment: its chunks follow.
        if (size < 4) break;
        at += kListHeaderBytes;
        continue;
      }
      if (at + kChunkHeaderBytes + size > list.end) break;
      if (!visit(id, at + kChunkHeaderBytes, size)) return;
      at += kChunkHeaderBytes + paddedSize(size);
    }
  }
}

}  // namespace

bool tablesFromOpenDml(AviFile& file, const AviIndexSources& sources, AviChunkTables& tables,
                       std::vector<std::uint8_t>& scratch) {
  TableFiller filler(file, sources, tables);
  if (sources.videoIndex.empty() && sources.audioIndex.empty()) return false;
  if (addStreamIndex(sources.videoIndex, filler, file, scratch)) {
    addStreamIndex(sources.audioIndex, filler, file, scratch);
  }
  return filler.found();
}

bool tablesFromIdx1(AviFile& file, const AviIndexSources& sources, AviChunkTables& tables,
                    std::vector<std::uint8_t>& scratch) {
  TableFiller filler(file, sources, tables);
  if (!sources.hasIdx1 || sources.moviLists.empty() || !file.holds(sources.idx1Offset, 0)) return false;
  const std::uint64_t bytes = std::min<std::uint64_t>(sources.idx1Size, file.size() - sources.idx1Offset);
  const std::uint64_t entries = bytes / kIdx1EntryBytes;
  // Offsets count from the "movi" type code, or in some files from the
  // file's start: the first entry's chunk tells which.
  std::uint64_t base = sources.moviLists.front().typeOffset;
  for (std::uint64_t first = 0; first < entries; first += kIdx1EntriesPerRead) {
    const std::size_t count = static_cast<std::size_t>(std::min<std::uint64_t>(kIdx1EntriesPerRead, entries - first));
    scratch.resize(count * kIdx1EntryBytes);
    if (!file.read(sources.idx1Offset + first * kIdx1EntryBytes, scratch.data(), scratch.size())) break;
    const ByteView block{scratch};
    if (first == 0 && !chunkAt(file, base + block.le32(8), block.le32(0)) &&
        chunkAt(file, block.le32(8), block.le32(0))) {
      base = 0;
    }
    for (std::size_t i = 0; i < count; ++i) {
      const std::size_t at = i * kIdx1EntryBytes;
      const std::uint64_t offset = base + block.le32(at + 8) + kChunkHeaderBytes;
      if (!filler.add(block.le32(at), offset, block.le32(at + 12), (block.le32(at + 4) & kIndexKeyFrame) != 0)) {
        return filler.found();
      }
    }
  }
  return filler.found();
}

bool tablesFromScan(AviFile& file, const AviIndexSources& sources, AviChunkTables& tables) {
  TableFiller filler(file, sources, tables);
  tables.keyFlagsKnown = false;
  walkMoviLists(file, sources,
                [&](std::uint32_t id, std::uint64_t offset, std::uint32_t size) {
                  return filler.add(id, offset, size, true);
                });
  return filler.found();
}

void paletteChangesFromScan(AviFile& file, const AviIndexSources& sources, AviChunkTables& tables) {
  tables.paletteChanges.clear();
  std::uint32_t frames = 0;
  walkMoviLists(file, sources, [&](std::uint32_t id, std::uint64_t offset, std::uint32_t size) {
    const StreamChunkId chunk = parseStreamChunkId(id);
    if (chunk.stream == sources.videoStream && chunk.kind == StreamChunkKind::Video) ++frames;
    if (chunk.stream == sources.videoStream && chunk.kind == StreamChunkKind::PaletteChange) {
      tables.paletteChanges.push_back({frames, offset, size});
    }
    return true;
  });
}

}  // namespace zet::avi
