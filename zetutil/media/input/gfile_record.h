// The open record of media input: the public head the caller reads and the
// working state behind it.
//
// The head is the first member of one C++ object, so that the vectors,
// strings and reader handles of the state are released by their own
// destructors at close, and an open that fails half way frees everything by
// deleting that one object. Every buffer a guarded reader call writes into
// is a member here, never a local of the guarded call: a fault skips
// destructors, and what the record owns is still released at close.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "zetutil.h"
#include "zetutil/media/input/gfile_geometry.h"
#include "zetutil/media/input/gfile_list.h"
#include "zetutil/media/input/open_flags.h"
#include "zetutil/media/input/raw_frames.h"
#include "zetutil/media/input/pipeline/frame_view.h"
#include "zetutil/media/input/pipeline/resampler.h"
#include "zetutil/media/input/pipeline/work_frames.h"
#include "zetutil/media/palette/palette_settings.h"
#include "zetutil/media/palette/palette_state.h"
#include "zetutil/media/still/image_descriptor.h"
#include "zetutil/media/still/still_format.h"
#include "platform/file.h"

namespace zet {

struct FlicReaderRecord;
struct MovraReader;
namespace avi {
class AviReader;
}

// Type codes of the record's `type`.
enum GFileType : std::uint32_t {
  kTypeBmp = 3,
  kTypeGif = 4,
  kTypeTif = 5,
  kTypeJpeg = 6,
  kTypeTga = 7,
  kTypePng = 8,
  kTypePcx = 9,
  kTypeAvi = 32,
  kTypeFlic = 128,
  kTypeRaw = 130,
  kTypeMovra = 131,
  kTypeRla = 132,
  kTypeList = 256,
  kTypeSoundOnly = 512,
};

// What the caller asked for at open, kept for reset and for list entries.
struct OpenRequest {
  std::uint32_t flags = 0;
  std::int32_t forcedNumerator = 0, forcedDenominator = 0;
  std::int32_t adjustedNumerator = 0, adjustedDenominator = 0;
  std::int32_t scaleWidth = 0, scaleHeight = 0;
  std::int32_t cropLeft = 0, cropTop = 0, cropWidth = 0, cropHeight = 0;
  std::uint32_t firstFrame = 0, lastFrame = 0;
  GFileCallback callback = nullptr;
  std::string statusVerb;  // at most 31 characters
  std::string paletteFile;
  PaletteSettings palette;  // 8-bit delivery
  // The lists open above this source, outermost first, to refuse a list
  // that names itself through any chain.
  std::vector<std::string> listChain;
};

struct GFileState {
  GFileState() = default;
  GFileState(const GFileState&) = delete;
  GFileState& operator=(const GFileState&) = delete;
  // Closes the serving reader, the executable's file and the list's entry.
  ~GFileState();

  GFile head{};
  OpenRequest request;
  // The request as the caller made it: a list changes `request` for its own
  // level, and the palette source opens the source again as asked.
  OpenRequest openedWith;
  std::string acceptedName;  // the file the serving reader opened (with an added extension)

  std::uint32_t firstFrame = 1;  // the first wanted source frame, 1-based
  PictureSize sourceSize;
  WindowSpan spanX, spanY;

  // Serving readers: one of these is open.
  FlicReaderRecord* flic = nullptr;
  MovraReader* movra = nullptr;
  std::unique_ptr<RawFrameReader> raw;
  std::unique_ptr<avi::AviReader> avi;
  std::string aviOpenReason;
  // A movie inside an executable: the file stays open for the reader.
  platform::FileHandle executable = platform::kInvalidFile;
  std::uint64_t movieOffset = 0;
  // A list: its entries, the one open now and how entries are opened.
  std::optional<ListWalker> list;
  GFile* entry = nullptr;
  ListItem entryItem;
  OpenRequest entryRequest;
  const still::StillFormat* stillFormat = nullptr;
  // A sound file: pictures of 4 x 4 black pixels that span its sound.
  bool soundOnly = false;

  // The fetched frame and the buffers behind it.
  FrameView fetched{};
  std::vector<std::uint8_t> frameBuffer;
  still::ImageDescriptor stillImage;
  still::ImageDescriptor stillAlpha;
  std::vector<std::uint8_t> stillFile;
  bool blitSinceReset = false;
  // Set by GFileGet when the house video reader may copy its picture
  // straight into the delivered frame; the fetch says when it did.
  bool copyIntoDelivered = false;
  bool deliveredByFetch = false;
  // The serving reader is gone (it faulted and could not be opened again)
  // or the fetch failed: the last delivered frame repeats.
  bool readerLost = false;
  bool repeatDelivered = false;

  // The stages after the fetch: up to two resamplers (smoothing shrinks and
  // enlarges again) and the work buffers.
  ResamplerSlot toIntermediate;
  ResamplerSlot toScaled;
  WorkFrames work;

  // The delivered frame: (height rounded up to 4) rows of `pitch` bytes,
  // zero-filled once and never cleared, so the window outside the picture
  // stays black.
  std::vector<std::uint8_t> delivered;

  // 8-bit delivery: the palettes and the mapping of pixels onto them.
  PaletteState paletteWork;
};

// Where the head's private pointer leads.
inline GFileState& stateOf(GFile* file);

// Calls the caller's callback, when there is one, with printf-style text;
// the callback's answer, 0 without a callback.
std::uint8_t reportStatus(const OpenRequest& request, std::uint32_t level, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

}  // namespace zet

struct GFilePrivate : zet::GFileState {};

inline zet::GFileState& zet::stateOf(GFile* file) { return *file->internal; }
