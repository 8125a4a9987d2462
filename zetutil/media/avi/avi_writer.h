// Writes AVI files: a RIFF "AVI " with one video stream and, when sound is
// set, a PCM sound stream, their chunks in the order they are put, and an
// "idx1" index with every frame a key frame. A file that would grow past
// the RIFF limit goes on as OpenDML: further RIFF "AVIX" lists, each movie
// list closed by standard indexes ("ix00" frames, "ix01" sound) that the
// streams' super indexes ("indx") list, and the total frame count in
// "dmlh"; "idx1" then covers the first RIFF only.
//
// The file is written under NAME.tmp beside NAME and takes its place at
// close only when every write succeeded; otherwise the temporary file is
// removed and an existing NAME stays as it was.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "zetutil/media/avi/avi_frame_encoder.h"
#include "zetutil/media/avi/avi_writer_limits.h"

struct ZetFileRecord;

namespace zet::avi {

struct AviSoundFormat {
  std::uint32_t sampleRate = 0;
  std::uint16_t bits = 0;      // 8 or 16
  std::uint16_t channels = 0;  // 1 or 2

  std::uint32_t blockBytes() const { return std::uint32_t{bits} / 8 * channels; }
  std::uint32_t bytesPerSecond() const { return blockBytes() * sampleRate; }
  // About 0.75 second of lead, in samples, as the stream header announces it.
  std::uint32_t initialSamples() const { return (sampleRate * 3 / 4 + 3) / 4 * 4; }
};

struct AviWriterSettings {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::uint32_t rateNum = 0;  // frames per second as rateNum / rateDen
  std::uint32_t rateDen = 0;
  std::uint32_t frameBits = 32;  // of the frames put: 8 (indices with a palette) or 32
  AviCodec codec = AviCodec::Uncompressed;
  std::int32_t jpegQuality = 100;
  std::uint64_t riffLimit = kOpenDmlRiffBytes;
};

class AviWriter {
 public:
  // Null when the settings are refused (a zero side or rate part, RLE8
  // with 32-bit frames, a picture too large for a chunk) or the temporary
  // file cannot be created.
  static std::unique_ptr<AviWriter> create(const std::string& name, const AviWriterSettings& settings);
  // Without close, the temporary file is removed.
  ~AviWriter();
  AviWriter(const AviWriter&) = delete;
  AviWriter& operator=(const AviWriter&) = delete;

  // Adds the sound stream; once, with 8 or 16 bits, 1 or 2 channels and a
  // rate above 0. Sound may start after frames were put.
  bool setSound(const AviSoundFormat& format);
  bool hasSound() const { return sound_.has_value(); }

  // One frame: `height` rows top-down, `pitch` bytes apart; `palette` is 256
  // entries of red, green, blue for 8-bit frames (null: the last one). An
  // 8-bit frame stored as indices whose palette differs from the last one
  // written is preceded by a palette change. False, and the file failed,
  // when the frame cannot be coded or the file cannot hold it.
  bool putFrame(const std::uint8_t* pixels, std::size_t pitch, const std::uint8_t* palette);
  // Appends whole samples of `bytes` to the sound stream: the bytes taken
  // (0 for none, and no chunk is written).
  std::uint64_t putSound(std::span<const std::uint8_t> bytes);

  // The file's size, or 0 when anything failed.
  std::uint64_t close();

  bool failed() const { return failed_; }
  std::uint32_t framesWritten() const { return frames_; }
  // The bytes the streams took: frame chunks and sound.
  std::uint64_t bytesAccepted() const { return bytesAccepted_; }

 private:
  struct ChunkEntry {
    std::uint32_t id = 0;
    std::uint64_t headerOffset = 0;
    std::uint32_t size = 0;
  };
  struct SuperIndexEntry {
    std::uint64_t offset = 0;
    std::uint32_t size = 0;
    std::uint32_t duration = 0;
  };
  struct PendingChunk {
    std::uint32_t id = 0;
    std::span<const std::uint8_t> data;
  };

  AviWriter(const std::string& name, const AviWriterSettings& settings);

  still::ByteBuffer headerBytes() const;
  std::uint64_t closingBytes(std::span<const PendingChunk> extra) const;
  bool makeRoom(std::span<const PendingChunk> chunks);
  bool writeChunks(std::span<const PendingChunk> chunks);
  void writeStandardIndex(std::uint32_t id, std::vector<SuperIndexEntry>& superIndex);
  void closeRiff(bool withStandardIndexes);
  void startAvixRiff();
  void discard();

  std::string name_;
  std::string temporaryName_;
  AviWriterSettings settings_;
  AviFrameEncoder encoder_;
  std::optional<AviSoundFormat> sound_;
  ZetFileRecord* file_ = nullptr;
  bool failed_ = false;

  std::uint32_t frames_ = 0;
  std::uint32_t framesInFirstRiff_ = 0;
  std::uint64_t soundSamples_ = 0;
  std::uint64_t bytesAccepted_ = 0;
  std::uint32_t largestFrameChunk_ = 0;
  std::uint32_t largestSoundChunk_ = 0;

  // 8-bit pictures stored as indices: the first frame's palette goes into
  // the stream format, later ones into palette changes.
  std::vector<std::uint8_t> firstPalette_;
  std::vector<std::uint8_t> lastPalette_;
  bool paletteChanged_ = false;
  still::ByteBuffer frame_;
  still::ByteBuffer paletteChange_;

  std::uint32_t riffCount_ = 1;
  std::uint64_t riffStart_ = 0;
  std::uint64_t moviStart_ = 0;  // the current movie list's "LIST"
  std::uint32_t firstRiffBytes_ = 0;
  std::uint32_t firstMoviBytes_ = 0;
  std::vector<ChunkEntry> riffChunks_;  // chunks of the current RIFF
  std::vector<SuperIndexEntry> videoSuperIndex_;
  std::vector<SuperIndexEntry> soundSuperIndex_;
};

}  // namespace zet::avi
