// Reads FLI and FLC animations frame by frame into the caller's buffer of
// `pitch` x `rows` palette indices.
#pragma once

#include <cstdint>

#include "zetutil/media/flic/flic_format.h"
#include "zetutil.h"

struct ZetFileRecord;

namespace zet {

// The head callers read, then the reader's own state.
struct FlicReaderRecord : FlicReader {
  ZetFileRecord* file;
  std::uint32_t framesRead;
  // The last frame's size without its 16-byte header.
  std::uint32_t frame_bytes;
  std::uint64_t firstFrameOffset;
  std::uint8_t palette[flic::kPaletteBytes];
  // The frame being decoded, kept between frames.
  std::uint8_t* frameData;
  std::uint32_t frameDataCapacity;
};

FlicReaderRecord* flicOpen(const char* name);
void flicClose(FlicReaderRecord* reader);

enum class FlicFrameResult { NotRead, Decoded, PaletteChanged };

FlicFrameResult flicReadNext(FlicReaderRecord& reader, std::uint8_t* buffer);
// Decodes up to frame `frame` (cut to `frames`), from frame 1 again when it
// is not past the frames already read; NotRead when a frame on the way has
// no header. Frame 0 only rewinds.
FlicFrameResult flicGoto(FlicReaderRecord& reader, std::uint32_t frame, std::uint8_t* buffer);

}  // namespace zet
