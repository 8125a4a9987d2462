// Opening and closing a house video reader.
#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <utility>

#include "zetutil/movra/reader/allocation_planner.h"
#include "zetutil/movra/reader/frame_index.h"
#include "zetutil/movra/reader/frame_packet_loader.h"
#include "zetutil/movra/format/little_endian.h"
#include "zetutil/movra/reader/movra_reader.h"
#include "zetutil/movra/reader/picture_geometry.h"
#include "zetutil/movra/reader/reader_last_error.h"

namespace zet {
namespace {

// The selection belongs to the thread that made it, like the last error.
thread_local std::uint32_t selectedCount = 0;
// A selection written by MovraReaderSelectTracks holds for later opens on this thread. Slots
// beyond its count keep their earlier values.
thread_local std::uint32_t selectedIds[kMaxSelectedTracks] = {};

// Lets openMovie refuse after the record exists, because dropping the holder closes the reader and
// frees every block made so far.
struct ReaderDeleter {
  void operator()(MovraReader* reader) const { MovraReaderClose(reader); }
};
using ReaderHolder = std::unique_ptr<MovraReader, ReaderDeleter>;

MovraReader* refuse(const char* reason) {
  setReaderLastError(reason);
  return nullptr;
}

// What the header says must be possible before anything is sized from it.
bool headerIsSound(const MovraHeader& header, std::uint64_t movieBytes) {
  // Each side must be from 1 to kMovraLargestSide.
  const bool sideOk = header.width >= 1 && header.width <= kMovraLargestSide && header.height >= 1 &&
                      header.height <= kMovraLargestSide;
  // The header may not claim more frames than its index holds, neither rate part may be zero, and
  // the tables must end inside the movie.
  return sideOk && header.frames <= header.index_frames && header.rate_num != 0 && header.rate_div != 0 &&
         movraIndexEnd(header) <= movieBytes;
}

std::uint32_t mergedFlags(std::uint32_t openFlags, const MovraHeader& header, std::uint32_t versionFlags) {
  // The open flags' scale mode wins, and 0 there defers to the header. For example, open mode 0
  // with header mode 3 gives 3, and kScaleModeNone is stored as 0.
  std::uint32_t scaleMode = (openFlags & kScaleModeMask) >> kScaleModeShift;
  if (scaleMode == 0) scaleMode = (header.video_flags & kScaleModeMask) >> kScaleModeShift;
  if (scaleMode == kScaleModeNone) scaleMode = 0;
  // Grey comes only from the header. The version flags join in so that later steps test the
  // reader's flags alone.
  std::uint32_t flags = (openFlags & ~kScaleModeMask) | (header.video_flags & kVideoGrey) |
                        scaleMode << kScaleModeShift | versionFlags;
  // A request to decode alpha is dropped when the file has no alpha.
  if (!(header.video_flags & kVideoAlpha)) flags &= ~kOpenDecodeAlpha;
  return flags;
}

void takeTrackSelection(MovraReader& reader, std::uint32_t flags) {
  // An open without kOpenTakeTrackSelection resets this thread's stored selection to the single id
  // 0, which a later taking open then also sees.
  if (!(flags & kOpenTakeTrackSelection)) {
    selectedCount = 1;
    selectedIds[0] = 0;
  }
  reader.selected_tracks = selectedCount;
  std::memcpy(reader.selected_track_ids, selectedIds, sizeof selectedIds);
}

// Entries arrive as raw file bytes, and each is rebuilt in place from its little-endian bytes.
void fixByteOrder(std::uint32_t* values, std::uint64_t count) {
  for (std::uint64_t i = 0; i < count; ++i) {
    std::uint8_t bytes[4];
    std::memcpy(bytes, &values[i], 4);
    values[i] = readLittleEndian32(bytes);
  }
}

bool readTable(MovraSource& source, std::uint32_t* table, std::uint64_t entries) {
  if (source.readHeader(MovraSource::kContinue, table, entries * 4) != entries * 4) return false;
  fixByteOrder(table, entries);
  return true;
}

// Block (a): the record, the plane decoder's value buffers, the track tables
// and the index. The record is built in place; the source moves into it.
MovraReader* allocateRecord(const MovraHeader& header, std::uint32_t lumaPitch) {
  // All parts share one planned block, and each reserve gives its part's offset within it.
  AllocationPlan plan;
  const std::uint64_t record = plan.reserve(sizeof(MovraReader));
  const std::uint64_t valueBuffers = plan.reserve(planeValueBuffersBytes(lumaPitch));
  const std::uint64_t tableBytes = std::uint64_t{header.tracks} * 4;
  const std::uint64_t bufferSizes = plan.reserve(tableBytes);
  const std::uint64_t formats = plan.reserve(tableBytes);
  const std::uint64_t ids = plan.reserve(tableBytes);
  // The index has index_frames + 1 entries, so the entry after the last frame marks where the
  // packets end.
  const std::uint64_t index = plan.reserve((std::uint64_t{header.index_frames} + 1) * 4);
  auto* block = static_cast<std::uint8_t*>(plan.allocate());
  if (!block) return nullptr;
  // The record is built in place at its offset and keeps its own block so that close can free it.
  auto* reader = new (block + record) MovraReader;
  reader->record_block = block;
  reader->bundle_buffers = {block + valueBuffers, lumaPitch};
  reader->track_buffer_size = reinterpret_cast<std::uint32_t*>(block + bufferSizes);
  reader->track_format = reinterpret_cast<std::uint32_t*>(block + formats);
  reader->track_id = reinterpret_cast<std::uint32_t*>(block + ids);
  reader->frame_offsets = reinterpret_cast<std::uint32_t*>(block + index);
  return reader;
}

// Block (c): the read-ahead ring. Without room for it the reader still
// works, reading every packet straight from the file.
void allocateReadAhead(MovraReader& reader, std::uint64_t ringBytes, std::uint32_t movieEnd) {
  AllocationPlan plan;
  const std::uint64_t ringOffset = plan.reserve(ringBytes);
  // A ring size of 0 allocates nothing. After that, or after a failed allocation, the source has
  // no buffer and every read goes to the file.
  auto* block = static_cast<std::uint8_t*>(ringBytes > 0 ? plan.allocate() : nullptr);
  reader.data_block = block;
  reader.source.setBuffer(block ? block + ringOffset : nullptr, block ? ringBytes : 0, movieEnd);
}

// Reads every packet into memory at once; the source is not needed after.
const char* preload(MovraReader& reader, std::uint32_t movieStart, std::uint32_t movieEnd) {
  AllocationPlan plan;
  const std::uint64_t imageOffset = plan.reserve(movieEnd - movieStart);
  auto* block = static_cast<std::uint8_t*>(plan.allocate());
  if (!block) return kOutOfMemory;
  reader.data_block = block;
  reader.preloaded = block + imageOffset;
  // data_block is already set, so a failed read below still leaves the image to be freed at close.
  reader.flags |= kReaderPreloaded;
  reader.source.setBuffer(nullptr, 0, movieEnd);
  const std::uint32_t bytes = movieEnd - movieStart;
  const bool complete = reader.source.readFrame(movieStart, reader.preloaded, bytes) == bytes;
  // The source is closed whether or not the read completed. A short read becomes an open error.
  reader.source.close();
  return complete ? nullptr : kErrorOpeningFile;
}

MovraReader* openMovie(MovraSource& source, std::uint32_t flags, const MovraReaderOptions& options) {
  source.setSimulatedRate(options.simulatedBytesPerSecond);
  std::uint8_t headerBytes[kMovraHeaderBytes];
  if (source.readHeader(0, headerBytes, kMovraHeaderBytes) != kMovraHeaderBytes) return refuse(kNotAMovraFile);
  const MovraHeader header = parseMovraHeader(headerBytes);
  const std::optional<std::uint32_t> versionFlags = movraVersionFlags(header.magic);
  if (!versionFlags) return refuse(kNotAMovraFile);
  // Zero frames is checked before the sizes are, so it gets its own reason.
  if (header.frames == 0) return refuse(kNoFramesYet);
  const std::optional<std::uint64_t> movieBytes = source.movieBytes();
  if (!movieBytes) return refuse(kErrorOpeningFile);
  if (!headerIsSound(header, *movieBytes)) return refuse(kNotAMovraFile);

  const std::uint32_t merged = mergedFlags(flags, header, *versionFlags);
  // The geometry uses the merged scale mode, and the value buffers are sized from its luma pitch.
  const PictureGeometry geometry =
      pictureGeometry(header.width, header.height, (merged & kScaleModeMask) >> kScaleModeShift);

  // From here on, every refusal drops the holder, which closes the partly built reader.
  ReaderHolder reader(allocateRecord(header, geometry.luma_pitch));
  if (!reader) return refuse(kOutOfMemory);
  // The caller's source is moved into the record. Only reader->source is used after this.
  reader->source = std::move(source);
  reader->header = header;
  reader->flags = merged;
  reader->video_flags = header.video_flags;
  reader->file_size = header.file_size;
  reader->frames = header.frames;
  reader->rate_num = header.rate_num;
  reader->rate_div = header.rate_div;
  reader->tracks = header.tracks;
  reader->largest_frame_size = header.largest_frame_size;
  reader->coded_width = geometry.coded_width;
  reader->coded_height = geometry.coded_height;
  reader->luma_pitch = geometry.luma_pitch;
  reader->luma_rows = geometry.luma_rows;
  reader->chroma_pitch = geometry.chroma_pitch;
  reader->chroma_rows = geometry.chroma_rows;
  reader->display_width = geometry.display_width;
  reader->display_height = geometry.display_height;
  // The open flags as passed, not the merged ones, decide whether the selection is taken.
  takeTrackSelection(*reader, flags);

  MovraSource& file = reader->source;
  // The tables are read in file order after the header: buffer sizes, formats, ids, then
  // index_frames + 1 offsets. Any short read fails the open.
  const bool tablesRead = readTable(file, reader->track_buffer_size, header.tracks) &&
                          readTable(file, reader->track_format, header.tracks) &&
                          readTable(file, reader->track_id, header.tracks) &&
                          readTable(file, reader->frame_offsets, std::uint64_t{header.index_frames} + 1);
  if (!tablesRead) return refuse(kErrorOpeningFile);
  const std::uint32_t* index = reader->frame_offsets;
  // An index that points outside the movie is refused as not a house file rather than as a read
  // error.
  if (!frameIndexFitsFile(index, header.frames, movraIndexEnd(header), *movieBytes)) return refuse(kNotAMovraFile);

  reader->largest_packet = largestPacketBytes(index, header.frames);
  const std::uint32_t window = framesPerSecondWindow(header.rate_num, header.rate_div);
  reader->peak_second_bytes = peakSecondBytes(index, header.frames, window);

  // The packets occupy [movieStart, movieEnd): everything the reader reads
  // from here on lies there, and the index check put it inside the file.
  const std::uint32_t movieStart = packetOffset(index[0]);
  // Entry frames of the index marks where the last packet ends, so the packets span entries 0
  // through frames.
  const std::uint32_t movieEnd = packetOffset(index[header.frames]);
  const std::uint64_t movieBytesToRead = movieEnd - movieStart;
  const std::uint64_t wanted =
      MovraSource::bufferSize(options.readAheadBytes != 0 ? options.readAheadBytes : reader->peak_second_bytes);
  // Preloading pays when the wanted ring is at least nine tenths of the header's file size. For a
  // 10,000,000-byte file, that means a ring of 9,000,000 bytes or more. Either way, the packets
  // must fit kLargestReadAhead.
  const bool preloadPays = wanted >= std::uint64_t{header.file_size} * 9 / 10;
  if ((options.preload || preloadPays) && movieBytesToRead <= MovraSource::kLargestReadAhead) {
    if (const char* failure = preload(*reader, movieStart, movieEnd)) return refuse(failure);
  } else {
    // The busiest second can be estimated far beyond the file (a damaged
    // frame rate or file size); the ring never needs more than the packets.
    allocateReadAhead(*reader,
                      std::min({wanted, MovraSource::bufferSize(movieBytesToRead),
                                std::uint64_t{MovraSource::kLargestReadAhead}}),
                      movieEnd);
  }

  reader->current_frame = 0;
  reader->video_enabled = 1;
  // Frame 1's packet is loaded during open, while its frame sets wait for the first decode.
  loadFramePacket(*reader, 1);
  if (!reader->preloaded && !(flags & kOpenNoInitialFill)) {
    // Unless asked not to, the ring is filled until topUp returns 0, before the reader is handed
    // out.
    while (reader->source.topUp() != 0) {
    }
  }
  // The caller now owns the record and frees it with MovraReaderClose.
  return reader.release();
}

}  // namespace

void MovraReaderSelectTracks(std::uint32_t count, const std::uint32_t* ids) {
  // A null id list clears the selection. Past kMaxSelectedTracks ids, only the first ones are
  // kept.
  selectedCount = ids ? std::min(count, kMaxSelectedTracks) : 0;
  for (std::uint32_t i = 0; i < selectedCount; ++i) selectedIds[i] = ids[i];
}

MovraReader* MovraReaderOpen(const char* name, std::uint32_t flags) {
  return MovraReaderOpen(name, flags, MovraReaderOptions{});
}

MovraReader* MovraReaderOpen(const char* name, std::uint32_t flags, const MovraReaderOptions& options) {
  // The error is cleared first, so a successful open leaves an empty reason.
  setReaderLastError("");
  MovraSource source;
  if (!name || !source.openByName(name)) {
    // A FIFO or device would never give a movie (and a FIFO could block).
    const bool notAFile = name && platform::fileExists(name) && !platform::isOpenableFile(name);
    return refuse(notAFile ? kNotARegularFile : kErrorOpeningFile);
  }
  // kOpenFromHandle is cleared here and set for handle opens, so the flag tells the two apart
  // whatever the caller passed.
  return openMovie(source, flags & ~kOpenFromHandle, options);
}

MovraReader* MovraReaderOpenHandle(platform::FileHandle handle, std::uint64_t baseOffset, std::uint32_t flags) {
  return MovraReaderOpenHandle(handle, baseOffset, flags, MovraReaderOptions{});
}

MovraReader* MovraReaderOpenHandle(platform::FileHandle handle, std::uint64_t baseOffset, std::uint32_t flags,
                                   const MovraReaderOptions& options) {
  setReaderLastError("");
  if (handle == platform::kInvalidFile) return refuse(kErrorOpeningFile);
  MovraSource source;
  source.openByHandle(handle, baseOffset);
  return openMovie(source, flags | kOpenFromHandle, options);
}

void MovraReaderClose(MovraReader* reader) {
  if (!reader) return;
  // The pointers are copied out first, because the record itself lives in record_block and is
  // freed along with the others.
  void* blocks[] = {reader->record_block, reader->frame_set_block, reader->data_block, reader->frame_block};
  reader->~MovraReader();
  std::memset(static_cast<void*>(reader), 0, sizeof(MovraReader));
  for (void* block : blocks) releasePlannedBlock(block);
}

}  // namespace zet
