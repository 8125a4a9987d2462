// Reads AVI files: the RIFF "AVI " and the "AVIX" RIFFs that continue it
// past its first gigabyte, the first video stream and the first sound
// stream. Frames are found through the OpenDML indexes, the "idx1" index
// or, without either, by walking the "movi" lists; "##pc" chunks change the
// palette from the next frame on, and an empty chunk repeats the picture
// before it. The file is read a chunk at a time, never whole, so files of
// more than 4 GiB read as well as small ones.
//
// Pictures delivered, by the stream's compression:
// - uncompressed (BI_RGB) 1, 4 and 8 bits with the colour table, 16 bits
//   as 5-5-5, 24 bits; 32 bits as 24 (blue, green, red); rows bottom-up
//   or top-down (a negative height);
// - bit fields (BI_BITFIELDS) of 16 bits (5-6-5, 5-5-5, any masks) and 32
//   bits as 24 bits;
// - RLE8 and RLE4 as 8 and 4 bits, each frame decoded onto the one before
//   it; going to a frame decodes from the key frame at or before it;
// - Motion JPEG ("MJPG" or "mjpg") through the JPEG reader: 24 bits, or 8
//   bits of grey; frames without Huffman tables take the standard ones,
//   and a chunk with two images (the fields) gives one woven picture.
// Any other compression opens the streams but decodes no frame.
//
// Every buffer is a member, sized or grown as frames come, so that a call
// interrupted by a fault leaves nothing behind that the reader does not own.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "zetutil/media/avi/avi_file.h"
#include "zetutil/media/avi/avi_index.h"
#include "zetutil/media/still/image_descriptor.h"

namespace zet::avi {

enum class AviOpenResult {
  NotAvi,         // not an AVI file, or one too damaged to read
  NoVideoStream,  // an AVI file without a video stream: its sound may still be read
  NoDecoder,      // a video stream of a compression (or shape) this reader does not decode
  Opened,
};

struct AviVideoStream {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  bool topDown = false;
  std::uint32_t bits = 0;         // stored depth
  std::uint32_t compression = 0;  // 0 uncompressed, 1 RLE8, 2 RLE4, 3 bit fields, else a four-character code
  std::uint32_t handler = 0;      // the stream header's handler code
  // Frames per second as rateNum / rateDen; a header with a zero part gives 15/1.
  std::uint32_t rateNum = 15;
  std::uint32_t rateDen = 1;
  std::uint32_t start = 0;
  std::uint32_t length = 0;  // frames, as the stream header counts them
};

struct AviAudioStream {
  std::uint16_t formatTag = 0;
  std::uint16_t channels = 0;
  std::uint32_t sampleRate = 0;
  std::uint16_t bits = 0;
  std::uint16_t blockAlign = 0;
  std::uint32_t formatBytes = 0;  // size of the stream's format block
  std::uint32_t length = 0;       // the stream header's length, in its scale / rate units
  std::uint32_t scale = 0;
  std::uint32_t rate = 0;

  // PCM with a whole format block: the sound media input and sound input take.
  bool hasSound() const { return formatTag == 1 && formatBytes >= 16; }
  // Bytes of one sample of all channels.
  std::uint32_t sampleBytes() const;
};

class AviReader {
 public:
  // `out` keeps the reader for every result but NotAvi, so that the sound
  // of a file whose video does not decode can still be read. `reason`
  // says why the open did not reach Opened. `soundStream` picks the sound
  // stream audio() and readSound serve: 0 the first "auds" stream, 1 the
  // second, and so on.
  static AviOpenResult open(const char* name, std::unique_ptr<AviReader>& out, std::string& reason,
                            std::uint32_t soundStream = 0);

  const AviVideoStream& video() const { return video_; }
  const std::optional<AviAudioStream>& audio() const { return audio_; }

  // Video chunks found in the file; frame numbers count from the first.
  std::uint32_t frameCount() const { return static_cast<std::uint32_t>(tables_.video.size()); }
  bool isKeyFrame(std::uint32_t frame) const;
  // The frame's chunk size; 0 past the last frame.
  std::uint32_t storedBytes(std::uint32_t frame) const;
  // With sound (hasSound): the sound stream header's length × bits ×
  // channels / 8 / the video stream's length, whatever the sound chunks hold.
  std::uint64_t averageSoundBytesPerFrame() const;
  // What a data-rate display counts for a frame: its chunk and its share of sound.
  std::uint64_t frameBytes(std::uint32_t frame) const { return storedBytes(frame) + averageSoundBytesPerFrame(); }

  // Decodes frame `frame` into picture(); false when it cannot be read or
  // decoded (the picture is then undefined until the next decode).
  bool decodeFrame(std::uint32_t frame);
  const still::ImageDescriptor& picture() const { return picture_; }
  // Whether the last decoded picture's colour table differs from the one
  // before it (always true for the first picture of 8 bits or fewer).
  bool paletteChanged() const { return paletteChanged_; }

  // Bytes of the sound stream, and a read of them from sample (block)
  // `samplePosition` on: the bytes copied, fewer at the end.
  std::uint64_t soundBytes() const { return soundStarts_.empty() ? 0 : soundStarts_.back(); }
  std::size_t readSound(std::uint64_t samplePosition, std::span<std::uint8_t> out);

 private:
  enum class Codec { None, Bitmap, Rle8, Rle4, MotionJpeg };

  AviOpenResult parse(std::string& reason);
  bool walkRiff(std::uint64_t from, std::uint64_t end, bool first, std::string& reason);
  void parseHeaderList();
  void parseStreamList(std::size_t from, std::size_t end, int stream);
  AviOpenResult setUpVideo(std::string& reason);
  void buildTables();

  bool decodeWholeFrame(std::uint32_t frame);
  bool decodeRunLengthFrames(std::uint32_t frame);
  bool readChunk(const AviChunk& chunk, std::vector<std::uint8_t>& buffer, std::size_t at);
  bool blackPicture();
  void updatePalette(std::uint32_t frame);
  void applyPaletteChange(const AviPaletteChange& change);

  AviFile file_;
  AviVideoStream video_;
  std::optional<AviAudioStream> audio_;
  std::uint32_t wantedSoundStream_ = 0;
  std::uint32_t soundStreamsSeen_ = 0;
  Codec codec_ = Codec::None;
  AviIndexSources sources_;
  AviChunkTables tables_;
  std::vector<std::uint64_t> soundStarts_;  // each sound chunk's first byte, then the total

  std::vector<std::uint8_t> headerList_;   // the "hdrl" list while the file opens
  std::vector<std::uint8_t> videoFormat_;  // the video stream's "strf"
  std::vector<std::uint8_t> scratch_;      // index pieces while the file opens
  std::vector<std::uint8_t> chunk_;        // the frame being decoded
  // Uncompressed frames are decoded as a BMP file: a file header and the
  // stream's bitmap header, then the chunk read in place.
  std::vector<std::uint8_t> bitmapFile_;
  std::size_t bitmapPixelOffset_ = 0;

  std::array<still::ColourEntry, 256> initialPalette_{};
  std::array<still::ColourEntry, 256> palette_{};  // as of frame paletteFrame_
  std::uint32_t paletteFrame_ = 0;
  std::size_t nextPaletteChange_ = 0;
  std::array<still::ColourEntry, 256> previousColours_{};
  bool delivered_ = false;
  bool paletteChanged_ = false;

  still::ImageDescriptor picture_;
  still::ImageDescriptor field_;
  // The frame whose chunk the picture shows (the last one applied, for run
  // lengths); -1 when the picture holds none.
  std::int64_t pictureFrame_ = -1;
};

}  // namespace zet::avi
