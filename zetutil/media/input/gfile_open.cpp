/*
 * Opens a source into a heap record and prepares it for the frame pipeline. openSource copies the
 * request, then hands list names to openList or detects a single reader. In both cases planFrames
 * derives the frame range, scaled size, window, pitch and rates from what was found. A failure
 * reports one "Error opening" message unless the list already reported its own. resetSource
 * rewinds the readers the record holds, and the record's destructor closes them, so closeSource
 * only deletes the record.
 */
#include "zetutil/media/input/gfile_open.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <iterator>
#include <memory>
#include <new>
#include <string>

#include "zetutil/core/file_name_helpers.h"
#include "zetutil/media/avi/avi_reader.h"
#include "zetutil/media/flic/flic_reader.h"
#include "zetutil/media/input/gfile_detect.h"
#include "zetutil/media/input/gfile_list_source.h"
#include "zetutil/media/input/gfile_rates.h"
#include "zetutil/media/input/open_flags.h"
#include "zetutil/media/palette/palette_delivery.h"
#include "zetutil/movra/reader/movra_reader.h"

namespace zet {
namespace {

constexpr const char* kErrorOpening = "Error opening: %s";
constexpr const char* kLargeAviWarning =
    "This AVI file is larger than 2 GB.\n\nWindows will not read AVI files larger than 2 GB, and will crash when "
    "the\nZet Video Tools asks it to decompress the first frame past the 2 GB limit.\n\nYou should re-create this "
    "file in a format that supports greater than 2 GB files\n(like QuickTime) or use a series of still images.\n\n"
    "The Zet Video Tools will try to use the file anyway unless you cancel the operation...";
constexpr std::size_t kLongestName = 127;
// An AVI of at least 2^31 bytes draws the warning above, and the open still goes on.
constexpr std::uint64_t kLargeAviBytes = std::uint64_t{1} << 31;

// Rounds up to a multiple of 4: 13 becomes 16, and 16 stays 16.
std::uint32_t roundUpTo4(std::uint32_t value) { return (value + 3) & ~std::uint32_t{3}; }

// Range, scaled size, window and rates from the detected source. False when
// a size passes the input limits.
bool planFrames(GFileState& state) {
  GFile& head = state.head;
  const OpenRequest& request = state.request;
  // frameRange needs at least one source frame, so an empty source cannot be planned.
  if (head.source_frames == 0) return false;
  // With first 0, last 0 and 120 source frames, this gives frames 1 to 120, so 120 frames; a first
  // of 500 is clamped to 120, which gives one frame.
  const FrameRange range = frameRange(request.firstFrame, request.lastFrame, head.source_frames);
  state.firstFrame = range.first;
  head.frames = range.frames;

  const auto scaled = scaledPictureSize(state.sourceSize, request.scaleWidth, request.scaleHeight, request.flags);
  if (!scaled) return false;
  head.source_width = state.sourceSize.width;
  head.source_height = state.sourceSize.height;
  head.scaled_width = scaled->width;
  head.scaled_height = scaled->height;
  // A zero or negative crop size takes the whole scaled picture on that axis.
  const std::uint32_t windowWidth = request.cropWidth > 0 ? static_cast<std::uint32_t>(request.cropWidth) : scaled->width;
  const std::uint32_t windowHeight =
      request.cropHeight > 0 ? static_cast<std::uint32_t>(request.cropHeight) : scaled->height;
  // The limit is checked on the padded sizes that the delivered rows use.
  if (!sizeWithinInputLimits(roundUpTo4(windowWidth), roundUpTo4(windowHeight))) return false;
  head.width = windowWidth;
  head.height = windowHeight;
  // These spans are the view the frame copy reads the window through; a list recomputes them for
  // each entry in fetchListFrame.
  state.spanX = clipWindowAxis(request.cropLeft, windowWidth, scaled->width);
  state.spanY = clipWindowAxis(request.cropTop, windowHeight, scaled->height);
  // The resampler delivers 32-bit pixels.
  if (scaled->width != state.sourceSize.width || scaled->height != state.sourceSize.height) head.bits = 32;
  // Rows of 8-bit indices or of 32-bit pixels, `width` rounded up to 4.
  head.pitch = (head.true_color ? 4 : 1) * roundUpTo4(windowWidth);

  // The forced rate replaces the source rate, and the adjusted rate is the one frames are
  // delivered at; a value that is not given falls back as planRates describes.
  const RatePlan rates = planRates({head.source_num, head.source_den}, request.forcedNumerator,
                                   request.forcedDenominator, request.adjustedNumerator,
                                   request.adjustedDenominator, head.frames);
  head.source_num = rates.source.numerator;
  head.source_den = rates.source.denominator;
  head.play_num = rates.forced.numerator;
  head.play_den = rates.forced.denominator;
  head.rate_num = rates.adjusted.numerator;
  head.rate_den = rates.adjusted.denominator;
  head.output_frames = rates.outputFrames;
  head.rate_code = rates.rateCode;
  return true;
}

// True only when the whole name fit. snprintf returns the length it wanted, so a 128-character
// name gives 128 and fails.
bool copyName(char (&field)[128], const char* name) {
  const int length = std::snprintf(field, sizeof field, "%s", name);
  return length >= 0 && static_cast<std::size_t>(length) < sizeof field;
}

}  // namespace

// Returns the callback's answer, or 0 when there is no callback. The text is formatted twice, once
// to measure it and once into a string of that size, so it is never cut short.
std::uint8_t reportStatus(const OpenRequest& request, std::uint32_t level, const char* format, ...) {
  if (!request.callback) return 0;
  // Names in the texts may be whole list lines, so the text is sized to fit.
  va_list arguments;
  va_start(arguments, format);
  va_list measuring;
  // vsnprintf uses up the list it is given, so the measuring pass needs its own copy and the
  // second pass starts again from the first argument.
  va_copy(measuring, arguments);
  const int length = std::vsnprintf(nullptr, 0, format, measuring);
  va_end(measuring);
  std::string text(static_cast<std::size_t>(std::max(length, 0)), '\0');
  // The size plus 1 lets vsnprintf write its terminator into the string's own null slot.
  std::vsnprintf(text.data(), text.size() + 1, format, arguments);
  va_end(arguments);
  return request.callback(text.c_str(), level);
}

GFile* openSource(const char* name, const OpenRequest& request) {
  // Owned here until the open succeeds, so that a failure, or an exception
  // on the way, frees the record and closes what it opened.
  std::unique_ptr<GFilePrivate> state(new (std::nothrow) GFilePrivate);
  if (!state) return nullptr;
  GFile* file = &state->head;
  // This pointer links the public head back to its private state, and closeSource deletes through
  // it.
  file->internal = state.get();
  state->request = request;
  // openList rewrites `request` for lists, while `openedWith` keeps the request as it was given.
  state->openedWith = request;
  const char* shownName = name ? name : "";
  auto fail = [&]() -> GFile* {
    reportStatus(request, 2, kErrorOpening, shownName);
    return nullptr;
  };
  // A name that does not fit the record's field is no source.
  if (!name || !copyName(file->name, name) || request.paletteFile.size() > kLongestName) return fail();
  // Any palette mode bit means 8-bit delivery; with none of them set, frames are delivered in true
  // colour.
  file->true_color = (request.flags & kOpenPaletteModeMask) == 0 ? 1 : 0;
  resetPaletteWork(*state);
  file->want_alpha = (request.flags & kOpenWantAlpha) ? 1 : 0;
  file->flags = request.flags;

  // openList fills the source sizes, frame count and first entry's rate that planFrames reads
  // next.
  if (isListName(name)) {
    const ListOpening opening = openList(*state, name);
    // Reported means openList already showed its message, so a second one is not given.
    if (opening == ListOpening::Reported) return nullptr;
    if (opening == ListOpening::Refused || !planFrames(*state)) return fail();
    // Ownership passes to the caller, who frees the record with closeSource.
    state.release();
    return file;
  }
  if (!detectSource(*state, name) || !planFrames(*state)) return fail();
  file->file_size = fileSizeOf(state->acceptedName.c_str());
  // The warning goes out at level 4, and the open succeeds whatever the callback answers.
  if (file->type == kTypeAvi && file->file_size >= kLargeAviBytes) reportStatus(request, 4, "%s", kLargeAviWarning);
  state.release();
  return file;
}

void resetSource(GFile* file) {
  GFileState& state = stateOf(file);
  GFile& head = state.head;
  // The counters, palettes and delivered picture are cleared so the next fetch acts like the first
  // after the open; with frames_read back at 0, a list skips to its first frame again.
  head.frames_read = 0;
  head.output_frame = 0;
  head.last_frame = 0;
  head.palette_changed = 0;
  std::fill(std::begin(head.palette), std::end(head.palette), std::uint8_t{0});
  std::fill(std::begin(head.source_palette), std::end(head.source_palette), std::uint8_t{0});
  std::fill(state.delivered.begin(), state.delivered.end(), std::uint8_t{0});
  state.blitSinceReset = false;
  resetPaletteWork(state);
  // Each reader that is present is returned to its start.
  if (state.flic) flicGoto(*state.flic, 0, nullptr);
  if (state.movra) MovraReaderSeek(state.movra, 1, 0);
  if (state.raw) state.raw->rewind();
  // A list takes its entries afresh; a house video reader that was lost
  // stays lost.
  if (state.list) {
    resetList(state);
    state.readerLost = false;
  }
}

// Closes each reader the record holds; the list's current entry is closed through closeList.
GFileState::~GFileState() {
  if (flic) flicClose(flic);
  if (movra) MovraReaderClose(movra);
  if (executable != platform::kInvalidFile) platform::closeFile(executable);
  if (list) closeList(*this);
}

// Deleting the private state runs its destructor, which closes the readers.
void closeSource(GFile* file) { delete file->internal; }

}  // namespace zet
