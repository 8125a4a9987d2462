// AVI files put together in memory for tests: one video stream and an
// optional sound stream, the chunks in the order given, and an "idx1" index
// (offsets from the "movi" list or from the file's start), OpenDML indexes
// over a RIFF "AVI " and a RIFF "AVIX" (which may start past 4 GiB), or no
// index at all.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zet::avi::testing {

inline std::string le16(std::uint32_t value) {
  return {static_cast<char>(value & 0xFF), static_cast<char>(value >> 8 & 0xFF)};
}
inline std::string le32(std::uint32_t value) { return le16(value & 0xFFFF) + le16(value >> 16); }
inline std::string le64(std::uint64_t value) {
  return le32(static_cast<std::uint32_t>(value)) + le32(static_cast<std::uint32_t>(value >> 32));
}

inline std::string riffChunk(const std::string& id, const std::string& body) {
  return id + le32(static_cast<std::uint32_t>(body.size())) + body + (body.size() % 2 ? std::string(1, '\0') : "");
}
inline std::string riffList(const std::string& type, const std::string& body) { return riffChunk("LIST", type + body); }

// A bitmap header of 40 bytes, then the colour table (blue, green, red, 0
// per entry) or the bit-field masks.
inline std::string bitmapFormat(std::int32_t width, std::int32_t height, std::uint32_t bits,
                                const std::string& compression, const std::string& tableOrMasks = {}) {
  const std::uint32_t code = compression.size() == 4
                                 ? static_cast<std::uint8_t>(compression[0]) |
                                       static_cast<std::uint8_t>(compression[1]) << 8 |
                                       static_cast<std::uint8_t>(compression[2]) << 16 |
                                       static_cast<std::uint32_t>(static_cast<std::uint8_t>(compression[3])) << 24
                                 : static_cast<std::uint32_t>(std::stoul(compression));
  return le32(40) + le32(static_cast<std::uint32_t>(width)) + le32(static_cast<std::uint32_t>(height)) + le16(1) +
         le16(bits) + le32(code) + le32(0) + le32(0) + le32(0) + le32(0) + le32(0) + tableOrMasks;
}

inline std::string waveFormat(std::uint32_t tag, std::uint32_t channels, std::uint32_t rate, std::uint32_t bits,
                              std::size_t bytes = 16) {
  const std::uint32_t block = channels * bits / 8;
  std::string format = le16(tag) + le16(channels) + le32(rate) + le32(rate * block) + le16(block) + le16(bits);
  format.resize(bytes, '\0');
  return format;
}

struct AviTestChunk {
  std::string id;  // "00dc", "00db", "00pc", "01wb", ...
  std::string data;
  bool key = true;
};

enum class AviTestIndex { Idx1FromMovi, Idx1FromFileStart, None, OpenDml };

struct AviTestFile {
  std::string videoFormat;
  std::uint32_t rate = 15;
  std::uint32_t scale = 1;
  std::uint32_t videoLength = 0;  // 0: the number of video chunks
  std::optional<std::string> audioFormat;
  std::uint32_t audioLength = 0;
  std::uint32_t audioScale = 1;
  std::uint32_t audioRate = 0;
  std::optional<std::string> secondAudioFormat;  // stream 2, chunks "02wb"
  std::uint32_t secondAudioLength = 0;
  std::vector<AviTestChunk> chunks;
  AviTestIndex index = AviTestIndex::Idx1FromMovi;
  bool avixPast4GiB = false;  // with OpenDML indexes only; see buildAviPieces
};

inline bool isVideoChunk(const AviTestChunk& chunk) { return chunk.id == "00dc" || chunk.id == "00db"; }

inline std::string streamHeader(const std::string& type, std::uint32_t scale, std::uint32_t rate,
                                std::uint32_t length) {
  return type + std::string(4, '\0') + le32(0) + le32(0) + le32(0) + le32(scale) + le32(rate) + le32(0) + le32(length) +
         le32(0) + le32(0xFFFFFFFF) + le32(0) + le64(0);
}

// The file in two pieces with a hole between them that a sparse file
// leaves unwritten: with `avixPast4GiB` the first RIFF ends in a "JUNK"
// chunk that fills it up to 4 GiB, so the RIFF "AVIX" and its frames lie
// past the 32-bit offsets.
struct AviTestPieces {
  std::string head;
  std::uint64_t holeBytes = 0;
  std::string tail;
};

inline AviTestPieces buildAviPieces(const AviTestFile& avi) {
  const bool openDml = avi.index == AviTestIndex::OpenDml;
  std::uint32_t videoChunks = 0;
  for (const AviTestChunk& chunk : avi.chunks) videoChunks += isVideoChunk(chunk) ? 1 : 0;
  const std::uint32_t length = avi.videoLength ? avi.videoLength : videoChunks;
  const std::size_t riffCount = openDml ? 2 : 1;
  const std::string superIndexPlaceholder(24 + 16 * riffCount, '\0');

  std::string videoList =
      riffChunk("strh", streamHeader("vids", avi.scale, avi.rate, length)) + riffChunk("strf", avi.videoFormat);
  if (openDml) videoList += riffChunk("indx", superIndexPlaceholder);
  std::string streams = riffList("strl", videoList);
  if (avi.audioFormat) {
    streams +=
        riffList("strl", riffChunk("strh", streamHeader("auds", avi.audioScale, avi.audioRate, avi.audioLength)) +
                             riffChunk("strf", *avi.audioFormat));
  }
  if (avi.secondAudioFormat) {
    streams +=
        riffList("strl", riffChunk("strh", streamHeader("auds", avi.audioScale, avi.audioRate, avi.secondAudioLength)) +
                             riffChunk("strf", *avi.secondAudioFormat));
  }
  const std::string mainHeader = le32(1000000 * avi.scale / avi.rate) + std::string(8, '\0') + le32(length) + le32(0) +
                                 le32(1 + (avi.audioFormat ? 1 : 0) + (avi.secondAudioFormat ? 1 : 0)) +
                                 std::string(36, '\0');
  AviTestPieces pieces;
  // `file` is the piece being written; offsets in the file are its offsets
  // plus `shift`.
  std::string file = "RIFF" + le32(0) + "AVI " + riffList("hdrl", riffChunk("avih", mainHeader) + streams) +
                     riffChunk("JUNK", std::string(5, 'j'));
  std::uint64_t shift = 0;

  const std::size_t superIndexAt = file.find("indx") + 8;
  std::vector<std::uint64_t> headerAt(avi.chunks.size());
  std::vector<std::pair<std::uint64_t, std::uint32_t>> standardIndexes;
  std::uint64_t firstMoviType = 0;
  const std::size_t firstRiffChunks = openDml ? avi.chunks.size() / 2 : avi.chunks.size();
  for (std::size_t riff = 0; riff < riffCount; ++riff) {
    if (riff > 0 && avi.avixPast4GiB) {
      constexpr std::uint32_t kFirstRiffSize = 0xFFFFFFFE;
      pieces.holeBytes = kFirstRiffSize - file.size();
      file += "JUNK" + le32(static_cast<std::uint32_t>(pieces.holeBytes));
      file.replace(4, 4, le32(kFirstRiffSize));
      shift = file.size() + pieces.holeBytes;
      pieces.head = std::move(file);
      file.clear();
    }
    const std::size_t riffStart = riff == 0 ? 0 : file.size();
    if (riff > 0) file += "RIFF" + le32(0) + "AVIX";
    const std::size_t moviAt = file.size();
    if (riff == 0) firstMoviType = moviAt + 8;
    file += "LIST" + le32(0) + "movi";
    const std::size_t from = riff == 0 ? 0 : firstRiffChunks;
    const std::size_t to = riff == 0 ? firstRiffChunks : avi.chunks.size();
    for (std::size_t i = from; i < to; ++i) {
      headerAt[i] = shift + file.size();
      file += riffChunk(avi.chunks[i].id, avi.chunks[i].data);
    }
    if (openDml) {
      // The standard index counts its entries from a base: here the "movi" list.
      std::string entries;
      std::uint32_t count = 0;
      for (std::size_t i = from; i < to; ++i) {
        if (!isVideoChunk(avi.chunks[i])) continue;
        entries += le32(static_cast<std::uint32_t>(headerAt[i] + 8 - (shift + moviAt))) +
                   le32(static_cast<std::uint32_t>(avi.chunks[i].data.size()) | (avi.chunks[i].key ? 0 : 0x80000000u));
        ++count;
      }
      const std::string body = le16(2) + std::string(1, '\0') + std::string(1, '\1') + le32(count) + "00dc" +
                               le64(shift + moviAt) + le32(0) + entries;
      standardIndexes.emplace_back(shift + file.size(), static_cast<std::uint32_t>(body.size() + 8));
      file += riffChunk("ix00", body);
    }
    file.replace(moviAt + 4, 4, le32(static_cast<std::uint32_t>(file.size() - moviAt - 8)));
    if (riff == 0 && (avi.index == AviTestIndex::Idx1FromMovi || avi.index == AviTestIndex::Idx1FromFileStart)) {
      std::string entries;
      const std::uint64_t base = avi.index == AviTestIndex::Idx1FromMovi ? firstMoviType : 0;
      for (std::size_t i = 0; i < avi.chunks.size(); ++i) {
        entries += avi.chunks[i].id + le32(avi.chunks[i].key ? 0x10 : 0) +
                   le32(static_cast<std::uint32_t>(headerAt[i] - base)) +
                   le32(static_cast<std::uint32_t>(avi.chunks[i].data.size()));
      }
      file += riffChunk("idx1", entries);
    }
    file.replace(riffStart + 4, 4, le32(static_cast<std::uint32_t>(file.size() - riffStart - 8)));
  }
  (pieces.head.empty() ? pieces.head : pieces.tail) = std::move(file);
  if (openDml) {
    std::string super =
        le16(4) + std::string(2, '\0') + le32(static_cast<std::uint32_t>(riffCount)) + "00dc" + std::string(12, '\0');
    for (const auto& [offset, size] : standardIndexes) super += le64(offset) + le32(size) + le32(0);
    pieces.head.replace(superIndexAt, super.size(), super);
  }
  return pieces;
}

inline std::string buildAvi(const AviTestFile& avi) {
  AviTestPieces pieces = buildAviPieces(avi);
  return pieces.head + pieces.tail;
}

}  // namespace zet::avi::testing
