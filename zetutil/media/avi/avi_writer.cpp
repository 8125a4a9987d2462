#include "zetutil/media/avi/avi_writer.h"

#include <algorithm>
#include <cstring>

#include "zetutil/core/bit_file.h"
#include "zetutil/media/avi/avi_format.h"

namespace zet::avi {

namespace {

using still::ByteBuffer;
using still::ByteWriter;

constexpr std::int32_t kFileBufferBytes = 1 << 18;
constexpr const char* kTemporarySuffix = ".tmp";
constexpr std::size_t kPaletteBytes = 256 * 3;

// Main header flags.
constexpr std::uint32_t kHasIndex = 0x10;
constexpr std::uint32_t kIsInterleaved = 0x100;
// Stream header flag of a video stream whose palette changes.
constexpr std::uint32_t kVideoPaletteChanges = 0x10000;
// An "idx1" entry of a chunk that takes no time, such as a palette change.
constexpr std::uint32_t kIndexNoTime = 0x100;

constexpr std::uint32_t kBitmapHeaderBytes = 40;
constexpr std::uint32_t kExtendedHeaderBytes = 248;
constexpr std::uint32_t kIndexHeaderBytes = 24;
constexpr std::uint32_t kIdx1EntryBytes = 16;
constexpr std::uint32_t kStandardIndexEntryBytes = 8;
constexpr std::uint32_t kSuperIndexEntryBytes = 16;
// Room kept in each stream's super index: with RIFF lists of 1 GiB, files
// of up to 256 GiB.
constexpr std::uint32_t kSuperIndexEntries = 256;
constexpr std::uint8_t kIndexOfIndexes = 0;
constexpr std::uint8_t kIndexOfChunks = 1;

constexpr std::uint32_t kSoundChunkId = fourCc("01wb");

std::uint32_t clamp32(std::uint64_t value) {
  return static_cast<std::uint32_t>(std::min<std::uint64_t>(value, 0xFFFFFFFF));
}

void putChunk(ByteWriter& out, std::uint32_t id, const ByteBuffer& body) {
  out.put32(id);
  out.put32(static_cast<std::uint32_t>(body.size()));
  out.put(body);
  if (body.size() % 2 != 0) out.put8(0);
}

ByteBuffer listBody(std::uint32_t type, const ByteBuffer& contents) {
  ByteBuffer body;
  ByteWriter writer{body};
  writer.put32(type);
  writer.put(contents);
  return body;
}

// A chunk, or while `present` is false a "JUNK" chunk of the same size
// that keeps its room.
void putChunkOrRoom(ByteWriter& out, bool present, std::uint32_t id, const ByteBuffer& body) {
  putChunk(out, present ? id : fourCc("JUNK"), present ? body : ByteBuffer(body.size()));
}

ByteBuffer superIndex(std::uint32_t chunkId, std::span<const std::uint64_t> offsets,
                      std::span<const std::uint32_t> sizes, std::span<const std::uint32_t> durations) {
  ByteBuffer body;
  ByteWriter writer{body};
  writer.put16(kSuperIndexEntryBytes / 4);
  writer.put8(0);
  writer.put8(kIndexOfIndexes);
  writer.put32(static_cast<std::uint32_t>(offsets.size()));
  writer.put32(chunkId);
  writer.putZeros(12);
  for (std::size_t i = 0; i < offsets.size(); ++i) {
    writer.put32(static_cast<std::uint32_t>(offsets[i]));
    writer.put32(static_cast<std::uint32_t>(offsets[i] >> 32));
    writer.put32(sizes[i]);
    writer.put32(durations[i]);
  }
  writer.putZeros(std::size_t{kSuperIndexEntryBytes} * (kSuperIndexEntries - offsets.size()));
  return body;
}

struct StreamHeader {
  std::uint32_t type = 0;
  std::uint32_t handler = 0;
  std::uint32_t flags = 0;
  std::uint32_t initialFrames = 0;
  std::uint32_t scale = 0;
  std::uint32_t rate = 0;
  std::uint32_t length = 0;
  std::uint32_t suggestedBuffer = 0;
  std::uint32_t sampleSize = 0;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

ByteBuffer streamHeaderBody(const StreamHeader& header) {
  ByteBuffer body;
  ByteWriter writer{body};
  writer.put32(header.type);
  writer.put32(header.handler);
  writer.put32(header.flags);
  writer.put32(0);  // priority and language
  writer.put32(header.initialFrames);
  writer.put32(header.scale);
  writer.put32(header.rate);
  writer.put32(0);  // start
  writer.put32(header.length);
  writer.put32(header.suggestedBuffer);
  writer.put32(0xFFFFFFFF);  // the default quality
  writer.put32(header.sampleSize);
  writer.put16(0);
  writer.put16(0);
  writer.put16(header.width);
  writer.put16(header.height);
  return body;
}

}  // namespace

AviWriter::AviWriter(const std::string& name, const AviWriterSettings& settings)
    : name_(name),
      temporaryName_(name + kTemporarySuffix),
      settings_(settings),
      firstPalette_(kPaletteBytes),
      lastPalette_(kPaletteBytes) {
  settings_.riffLimit = std::min(settings_.riffLimit, kLargestRiffBytes);
}

std::unique_ptr<AviWriter> AviWriter::create(const std::string& name, const AviWriterSettings& settings) {
  if (settings.width == 0 || settings.height == 0 || settings.rateNum == 0 || settings.rateDen == 0) return nullptr;
  std::unique_ptr<AviWriter> writer(new AviWriter(name, settings));
  if (!writer->encoder_.setUp(settings.codec, settings.width, settings.height, settings.frameBits,
                              settings.jpegQuality)) {
    return nullptr;
  }
  writer->file_ = fileCreate(kFileBufferBytes, writer->temporaryName_.c_str(), false);
  if (!writer->file_) return nullptr;
  const ByteBuffer header = writer->headerBytes();
  filePutWholeBytes(writer->file_, header.data(), static_cast<std::uint32_t>(header.size()));
  if (fileWriteFailed(writer->file_)) return nullptr;
  writer->moviStart_ = header.size() - kListHeaderBytes;
  return writer;
}

AviWriter::~AviWriter() { discard(); }

void AviWriter::discard() {
  if (!file_) return;
  fileClose(file_);
  file_ = nullptr;
  fileErase(temporaryName_.c_str());
}

bool AviWriter::setSound(const AviSoundFormat& format) {
  if (sound_ || format.sampleRate == 0 || (format.bits != 8 && format.bits != 16) ||
      (format.channels != 1 && format.channels != 2)) {
    return false;
  }
  sound_ = format;
  return true;
}

// The file's head, the same size whatever it says: the main header, the
// video stream, the sound stream or its room, the OpenDML header or its
// room, and the first movie list's header.
ByteBuffer AviWriter::headerBytes() const {
  const AviVideoFormat& video = encoder_.format();
  const bool openDml = riffCount_ > 1;
  const std::uint32_t soundBytesPerSecond = sound_ ? sound_->bytesPerSecond() : 0;
  const std::uint32_t videoBuffer = std::max(video.imageBytes, largestFrameChunk_);

  ByteBuffer mainHeader;
  ByteWriter avih{mainHeader};
  avih.put32(clamp32(std::uint64_t{1000000} * settings_.rateDen / settings_.rateNum));
  avih.put32(clamp32(std::uint64_t{videoBuffer} * settings_.rateNum / settings_.rateDen + soundBytesPerSecond));
  avih.put32(0);  // padding granularity
  avih.put32(kHasIndex | (sound_ ? kIsInterleaved : 0));
  avih.put32(openDml ? framesInFirstRiff_ : frames_);
  avih.put32(0);  // initial frames
  avih.put32(sound_ ? 2 : 1);
  avih.put32(std::max(videoBuffer, largestSoundChunk_));
  avih.put32(settings_.width);
  avih.put32(settings_.height);
  avih.putZeros(16);

  ByteBuffer videoFormat;
  ByteWriter strf{videoFormat};
  strf.put32(kBitmapHeaderBytes);
  strf.put32(settings_.width);
  strf.put32(settings_.height);  // positive: rows bottom-up
  strf.put16(1);
  strf.put16(video.bits);
  strf.put32(video.compression);
  strf.put32(video.imageBytes);
  strf.putZeros(8);
  strf.put32(video.hasColourTable ? 256 : 0);
  strf.put32(0);
  if (video.hasColourTable) {
    for (std::size_t i = 0; i < 256; ++i) {
      strf.put8(firstPalette_[3 * i + 2]);
      strf.put8(firstPalette_[3 * i + 1]);
      strf.put8(firstPalette_[3 * i]);
      strf.put8(0);
    }
  }

  const auto superIndexOf = [](std::uint32_t chunkId, const std::vector<SuperIndexEntry>& entries) {
    std::vector<std::uint64_t> offsets;
    std::vector<std::uint32_t> sizes, durations;
    for (const SuperIndexEntry& entry : entries) {
      offsets.push_back(entry.offset);
      sizes.push_back(entry.size);
      durations.push_back(entry.duration);
    }
    return superIndex(chunkId, offsets, sizes, durations);
  };

  ByteBuffer videoList;
  ByteWriter videoStream{videoList};
  putChunk(videoStream, fourCc("strh"),
           streamHeaderBody({.type = fourCc("vids"),
                             .handler = video.handler,
                             .flags = paletteChanged_ ? kVideoPaletteChanges : 0,
                             .scale = settings_.rateDen,
                             .rate = settings_.rateNum,
                             .length = frames_,
                             .suggestedBuffer = videoBuffer,
                             .width = settings_.width,
                             .height = settings_.height}));
  putChunk(videoStream, fourCc("strf"), videoFormat);
  putChunkOrRoom(videoStream, openDml, fourCc("indx"), superIndexOf(video.chunkId, videoSuperIndex_));

  const AviSoundFormat sound = sound_.value_or(AviSoundFormat{});
  ByteBuffer soundFormat;
  ByteWriter wave{soundFormat};
  wave.put16(1);  // PCM
  wave.put16(sound.channels);
  wave.put32(sound.sampleRate);
  wave.put32(sound.bytesPerSecond());
  wave.put16(sound.blockBytes());
  wave.put16(sound.bits);
  ByteBuffer soundList;
  ByteWriter soundStream{soundList};
  putChunk(soundStream, fourCc("strh"),
           streamHeaderBody({.type = fourCc("auds"),
                             .initialFrames = sound.initialSamples(),
                             .scale = sound.blockBytes(),
                             .rate = sound.bytesPerSecond(),
                             .length = clamp32(soundSamples_),
                             .suggestedBuffer = largestSoundChunk_,
                             .sampleSize = sound.blockBytes()}));
  putChunk(soundStream, fourCc("strf"), soundFormat);
  putChunkOrRoom(soundStream, openDml && sound_, fourCc("indx"), superIndexOf(kSoundChunkId, soundSuperIndex_));

  ByteBuffer extendedHeader;
  ByteWriter dmlh{extendedHeader};
  dmlh.put32(frames_);
  dmlh.putZeros(kExtendedHeaderBytes - 4);
  ByteBuffer odmlList;
  ByteWriter odml{odmlList};
  putChunk(odml, fourCc("dmlh"), extendedHeader);

  ByteBuffer headerList;
  ByteWriter hdrl{headerList};
  putChunk(hdrl, fourCc("avih"), mainHeader);
  putChunk(hdrl, fourCc("LIST"), listBody(fourCc("strl"), videoList));
  putChunkOrRoom(hdrl, sound_.has_value(), fourCc("LIST"), listBody(fourCc("strl"), soundList));
  putChunkOrRoom(hdrl, openDml, fourCc("LIST"), listBody(fourCc("odml"), odmlList));

  ByteBuffer head;
  ByteWriter riff{head};
  riff.put("RIFF");
  riff.put32(firstRiffBytes_);
  riff.put("AVI ");
  putChunk(riff, fourCc("LIST"), listBody(fourCc("hdrl"), headerList));
  riff.put("LIST");
  riff.put32(firstMoviBytes_);
  riff.put("movi");
  return head;
}

// What closing the current RIFF adds once `extra` is written: its standard
// indexes, should the file go on as OpenDML, and in the first RIFF "idx1".
std::uint64_t AviWriter::closingBytes(std::span<const PendingChunk> extra) const {
  std::uint64_t video = 0, sound = 0, all = riffChunks_.size() + extra.size();
  const auto count = [&](std::uint32_t id) {
    if (id == encoder_.format().chunkId) ++video;
    if (id == kSoundChunkId) ++sound;
  };
  for (const ChunkEntry& chunk : riffChunks_) count(chunk.id);
  for (const PendingChunk& chunk : extra) count(chunk.id);
  const auto standardIndexBytes = [](std::uint64_t entries) {
    return entries == 0 ? 0 : kChunkHeaderBytes + kIndexHeaderBytes + entries * kStandardIndexEntryBytes;
  };
  std::uint64_t bytes = standardIndexBytes(video) + standardIndexBytes(sound);
  if (riffCount_ == 1) bytes += kChunkHeaderBytes + all * kIdx1EntryBytes;
  return bytes;
}

bool AviWriter::makeRoom(std::span<const PendingChunk> chunks) {
  std::uint64_t bytes = 0;
  for (const PendingChunk& chunk : chunks) {
    bytes += kChunkHeaderBytes + paddedSize(static_cast<std::uint32_t>(chunk.data.size()));
  }
  const auto riffBytes = [&] { return fileGetPos(file_) - riffStart_ + bytes + closingBytes(chunks); };
  if (riffBytes() > settings_.riffLimit && !riffChunks_.empty()) {
    if (riffCount_ == kSuperIndexEntries) return false;
    closeRiff(true);
    startAvixRiff();
  }
  return riffBytes() <= kLargestRiffBytes;
}

bool AviWriter::writeChunks(std::span<const PendingChunk> chunks) {
  for (const PendingChunk& chunk : chunks) {
    const auto size = static_cast<std::uint32_t>(chunk.data.size());
    riffChunks_.push_back({chunk.id, fileGetPos(file_), size});
    filePut32(file_, chunk.id);
    filePut32(file_, size);
    filePutWholeBytes(file_, chunk.data.data(), size);
    if (size % 2 != 0) filePut8(file_, 0);
  }
  return !fileWriteFailed(file_);
}

bool AviWriter::putFrame(const std::uint8_t* pixels, std::size_t pitch, const std::uint8_t* palette) {
  if (failed_ || !file_) return false;
  // The stream header counts frames in 32 bits.
  if (frames_ == 0xFFFFFFFF) {
    failed_ = true;
    return false;
  }
  frame_.clear();
  if (!encoder_.encode(pixels, pitch, palette, frame_) || frame_.size() > kLargestChunkBytes) {
    failed_ = true;
    return false;
  }
  PendingChunk chunks[2];
  std::size_t count = 0;
  if (encoder_.format().hasColourTable && palette) {
    if (frames_ == 0) {
      std::memcpy(firstPalette_.data(), palette, kPaletteBytes);
    } else if (std::memcmp(palette, lastPalette_.data(), kPaletteBytes) != 0) {
      // The entries from the first to the last that differ.
      std::size_t first = 0, last = 255;
      while (std::memcmp(palette + 3 * first, &lastPalette_[3 * first], 3) == 0) ++first;
      while (std::memcmp(palette + 3 * last, &lastPalette_[3 * last], 3) == 0) --last;
      paletteChange_.clear();
      ByteWriter change{paletteChange_};
      change.put8(static_cast<std::uint32_t>(first));
      change.put8(static_cast<std::uint32_t>((last - first + 1) & 0xFF));  // 0 stands for 256
      change.put16(0);
      for (std::size_t i = first; i <= last; ++i) {
        change.put(std::span(palette + 3 * i, 3));
        change.put8(0);
      }
      chunks[count++] = {fourCc("00pc"), paletteChange_};
      paletteChanged_ = true;
    }
    std::memcpy(lastPalette_.data(), palette, kPaletteBytes);
  }
  chunks[count++] = {encoder_.format().chunkId, frame_};
  const std::span<const PendingChunk> pending(chunks, count);
  if (!makeRoom(pending) || !writeChunks(pending)) {
    failed_ = true;
    return false;
  }
  ++frames_;
  bytesAccepted_ += frame_.size();
  largestFrameChunk_ = std::max(largestFrameChunk_, static_cast<std::uint32_t>(frame_.size()));
  return true;
}

std::uint64_t AviWriter::putSound(std::span<const std::uint8_t> bytes) {
  if (failed_ || !file_ || !sound_) return 0;
  const std::uint32_t block = sound_->blockBytes();
  const std::uint64_t largestPiece = kLargestChunkBytes / block * block;
  std::uint64_t taken = 0;
  for (std::uint64_t left = bytes.size() / block * block; left > 0;) {
    const std::uint64_t piece = std::min(left, largestPiece);
    const PendingChunk chunk{kSoundChunkId, bytes.subspan(taken, piece)};
    if (!makeRoom({&chunk, 1}) || !writeChunks({&chunk, 1})) {
      failed_ = true;
      break;
    }
    taken += piece;
    left -= piece;
    soundSamples_ += piece / block;
    largestSoundChunk_ = std::max(largestSoundChunk_, static_cast<std::uint32_t>(piece));
  }
  bytesAccepted_ += taken;
  return taken;
}

// A standard index of the current RIFF's chunks of one stream, its offsets
// counted from the movie list, listed in the stream's super index.
void AviWriter::writeStandardIndex(std::uint32_t chunkId, std::vector<SuperIndexEntry>& superIndexEntries) {
  std::vector<const ChunkEntry*> chunks;
  std::uint64_t duration = 0;
  for (const ChunkEntry& chunk : riffChunks_) {
    if (chunk.id != chunkId) continue;
    chunks.push_back(&chunk);
    duration += chunkId == kSoundChunkId ? chunk.size / sound_->blockBytes() : 1;
  }
  if (chunks.empty()) return;
  const std::uint32_t indexId = chunkId == kSoundChunkId ? fourCc("ix01") : fourCc("ix00");
  ByteBuffer body;
  ByteWriter writer{body};
  writer.put16(kStandardIndexEntryBytes / 4);
  writer.put8(0);
  writer.put8(kIndexOfChunks);
  writer.put32(static_cast<std::uint32_t>(chunks.size()));
  writer.put32(chunkId);
  writer.put32(static_cast<std::uint32_t>(moviStart_));
  writer.put32(static_cast<std::uint32_t>(moviStart_ >> 32));
  writer.put32(0);
  for (const ChunkEntry* chunk : chunks) {
    // Every frame is a key frame: the size's top bit stays clear.
    writer.put32(static_cast<std::uint32_t>(chunk->headerOffset + kChunkHeaderBytes - moviStart_));
    writer.put32(chunk->size);
  }
  superIndexEntries.push_back(
      {fileGetPos(file_), static_cast<std::uint32_t>(kChunkHeaderBytes + body.size()), clamp32(duration)});
  filePut32(file_, indexId);
  filePut32(file_, static_cast<std::uint32_t>(body.size()));
  filePutWholeBytes(file_, body.data(), static_cast<std::uint32_t>(body.size()));
}

void AviWriter::closeRiff(bool withStandardIndexes) {
  if (withStandardIndexes) {
    writeStandardIndex(encoder_.format().chunkId, videoSuperIndex_);
    if (sound_) writeStandardIndex(kSoundChunkId, soundSuperIndex_);
  }
  const auto moviBytes = static_cast<std::uint32_t>(fileGetPos(file_) - moviStart_ - kChunkHeaderBytes);
  if (riffCount_ == 1) {
    // "idx1" offsets count from the movie list's type code.
    const std::uint64_t base = moviStart_ + kChunkHeaderBytes;
    filePut32(file_, fourCc("idx1"));
    filePut32(file_, static_cast<std::uint32_t>(riffChunks_.size() * kIdx1EntryBytes));
    for (const ChunkEntry& chunk : riffChunks_) {
      filePut32(file_, chunk.id);
      filePut32(file_, chunk.id == fourCc("00pc") ? kIndexNoTime : kIndexKeyFrame);
      filePut32(file_, static_cast<std::uint32_t>(chunk.headerOffset - base));
      filePut32(file_, chunk.size);
    }
    firstMoviBytes_ = moviBytes;
    firstRiffBytes_ = static_cast<std::uint32_t>(fileGetPos(file_) - kChunkHeaderBytes);
    framesInFirstRiff_ = frames_;
  } else {
    const std::uint64_t end = fileGetPos(file_);
    fileSetPos(file_, riffStart_ + 4);
    filePut32(file_, static_cast<std::uint32_t>(end - riffStart_ - kChunkHeaderBytes));
    fileSetPos(file_, moviStart_ + 4);
    filePut32(file_, moviBytes);
    fileSetPos(file_, end);
  }
  riffChunks_.clear();
}

void AviWriter::startAvixRiff() {
  ++riffCount_;
  riffStart_ = fileGetPos(file_);
  moviStart_ = riffStart_ + kListHeaderBytes;
  filePut32(file_, fourCc("RIFF"));
  filePut32(file_, 0);
  filePut32(file_, fourCc("AVIX"));
  filePut32(file_, fourCc("LIST"));
  filePut32(file_, 0);
  filePut32(file_, fourCc("movi"));
}

std::uint64_t AviWriter::close() {
  if (!file_) return 0;
  if (failed_) {
    discard();
    return 0;
  }
  closeRiff(riffCount_ > 1);
  const std::uint64_t size = fileGetPos(file_);
  const ByteBuffer header = headerBytes();
  fileSetPos(file_, 0);
  filePutWholeBytes(file_, header.data(), static_cast<std::uint32_t>(header.size()));
  const bool closed = fileCloseChecked(file_);
  file_ = nullptr;
  if (!closed || fileRename(name_.c_str(), temporaryName_.c_str()) != FileNameResult::Done) {
    fileErase(temporaryName_.c_str());
    failed_ = true;
    return 0;
  }
  return size;
}

}  // namespace zet::avi
