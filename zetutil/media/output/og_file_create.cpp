// Creating and closing an output.
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <memory>
#include <new>
#include <string>

#include "platform/fault_guard.h"
#include "platform/profile.h"
#include "zetutil/media/flic/flic_writer.h"
#include "zetutil/media/output/avi_codec_choice.h"
#include "zetutil/media/output/og_file.h"
#include "zetutil/media/output/og_file_record.h"
#include "zetutil/media/still/still_status.h"

namespace zet::output {
namespace {

// Failure texts for the callback; every report in this file uses level 2, except a declined
// overwrite, which is reported as (null, 3).
constexpr const char* kUnsupported = "Unsupported output file type or color depth.";
constexpr const char* kFlicFailed = "Error creating the output flic.";
constexpr const char* kAviFailed = "Error creating the output AVI file.";
constexpr const char* kStillFailed = "Error creating the output file.";
constexpr const char* kOutOfMemory = "Out of memory.";
// Reported just before kAviFailed when the guarded writer creation faults; kAviCodecFault below
// does the same for a fault inside the codec choice.
constexpr const char* kAviCreateFault =
    "Windows crashed while creating the output AVI file.\n\nThis means the Windows multimedia subsystem is broken "
    "somehow.\n\nThere isn't anything Movra can do to work around this problem.";
constexpr const char* kAviCodecFault =
    "Windows crashed while creating the output AVI file.\n\nThis usually means that the codec you chose is broken "
    "somehow.\n\nThere isn't anything Movra can do to work around this problem.";

// Limit for names kept in the record: a name of this many bytes or more is refused, since
// copyBounded would otherwise cut it to fit with its NUL.
constexpr std::size_t kNameField = sizeof(OGFile::name);

// Read from the profile on each call, both for the AVI settings and as the JPEG still option; 100
// is the default handed to profileInt.
std::int32_t jpegQuality() {
  return platform::profileInt(platform::winIniPath(), "Zet Video Tools", "JPEGLevel", 100);
}

// Yes when the file may be written: asked unless the flags say not to; a
// "no" is reported as (null, 3).
bool mayWrite(const OGFilePrivate& state, const CreateRequest& request, const std::string& name) {
  // With kOverwriteUnasked nothing is asked; otherwise the kAskInDialog bit (0 or 1) goes to
  // overwrite, and its nonzero result lets the write go ahead.
  if ((request.flags & kOverwriteUnasked) != 0) return true;
  if (overwrite(name.c_str(), static_cast<std::int32_t>(request.flags & kAskInDialog)) != 0) return true;
  report(state, 3, nullptr);
  return false;
}

bool createFlic(OGFilePrivate& state, const CreateRequest& request) {
  const std::string name = request.name;
  // Rows are padded to a multiple of 4 for the writer: 318 becomes 320, while 320 stays 320. The
  // range check below applies to this padded width.
  const std::uint32_t width = (request.width + 3) / 4 * 4;
  // Zero rate parts would divide by zero below, and width and height reach the writer as 16-bit
  // values, so each must fit in 65535.
  if (name.size() >= kNameField || request.rateNum == 0 || request.rateDen == 0 ||
      width > std::numeric_limits<std::uint16_t>::max() || request.height > std::numeric_limits<std::uint16_t>::max()) {
    report(state, 2, kFlicFailed);
    return false;
  }
  // The writer adds ".flc" to a name without extension: that file is the one at stake.
  if (!mayWrite(state, request, extensionOf(name).empty() ? name + ".flc" : name)) return false;
  // The rate code is minus the frame period in units of 10 microseconds.
  const std::uint64_t period = std::uint64_t{request.rateDen} * 100000 / request.rateNum;
  // Clamped to the int32 maximum so the negation fits. 25/1 fps gives 100000 / 25 = 4000, so -4000
  // (40 ms); 30000/1001 gives 3336 after truncation.
  const auto rate = static_cast<std::int32_t>(-static_cast<std::int64_t>(
      std::min<std::uint64_t>(period, std::numeric_limits<std::int32_t>::max())));
  state.flic = ZetOFlicCreate(name.c_str(), static_cast<std::uint16_t>(width),
                              static_cast<std::uint16_t>(request.height), rate);
  if (!state.flic) {
    report(state, 2, kFlicFailed);
    return false;
  }
  state.flicWidth = width;
  // One zeroed buffer reused for every frame: putFlic copies only the source width into each row,
  // so the padding columns stay 0.
  state.flicFrame.assign(std::size_t{width} * request.height, 0);
  return true;
}

bool createAvi(OGFilePrivate& state, const CreateRequest& request) {
  const std::string name = request.name;
  if (name.size() >= kNameField || request.rateNum == 0 || request.rateDen == 0) {
    report(state, 2, kAviFailed);
    return false;
  }
  if (!mayWrite(state, request, name)) return false;
  // The codec is chosen before any file is made: a cancel leaves every file as it was.
  auto choose = [&] { state.codec = chooseAviCodec(request.owner); };
  // guarded runs the lambda, and its kind tells whether a fault was caught; on a fault, both the
  // fault text and the general failure are reported.
  if (platform::guarded(choose).kind != platform::FaultKind::None) {
    report(state, 2, kAviCodecFault);
    report(state, 2, kAviFailed);
    return false;
  }
  if (!state.codec) {
    report(state, 2, kAviFailed);
    return false;
  }
  // createOutput sets head.true_color before this runs, so the frame depth here matches what
  // putAvi hands over.
  const avi::AviWriterSettings settings{.width = request.width,
                                        .height = request.height,
                                        .rateNum = request.rateNum,
                                        .rateDen = request.rateDen,
                                        .frameBits = state.head.true_color ? 32u : 8u,
                                        .codec = *state.codec,
                                        .jpegQuality = jpegQuality()};
  auto create = [&] { state.avi = avi::AviWriter::create(name, settings); };
  if (platform::guarded(create).kind != platform::FaultKind::None) {
    report(state, 2, kAviCreateFault);
    report(state, 2, kAviFailed);
    return false;
  }
  if (!state.avi) {
    report(state, 2, kAviFailed);
    return false;
  }
  return true;
}

// The writers' options: BMP uncompressed, TGA in runs, TIFF in LZW, JPEG at
// the configured quality; PNG takes none.
std::int32_t writeOptionFor(OutputKind kind) {
  switch (kind) {
    case kKindJpeg:
      return jpegQuality();
    case kKindTga:
    case kKindTiff:
      return 1;
    default:
      return 0;
  }
}

const char* formatNameOf(OutputKind kind) {
  switch (kind) {
    case kKindBmp:
      return "bmp";
    case kKindJpeg:
      return "jpeg";
    case kKindTga:
      return "tga";
    case kKindTiff:
      return "tiff";
    case kKindPcx:
      return "pcx";
    case kKindGif:
      return "gif";
    case kKindPng:
      return "png";
    default:
      return "";
  }
}

bool createStill(OGFilePrivate& state, const CreateRequest& request) {
  // Empty when the name with its digits, or its pattern, is too long; the frame count only sets
  // the digit width.
  state.names = StillNames::forOutput(request.name, request.frames);
  const still::StillFormat* format = still::stillFormatNamed(formatNameOf(state.kind));
  if (!state.names || !format || !format->write) {
    report(state, 2, kStillFailed);
    return false;
  }
  // The one picture every frame is drawn into, at head.depth: 24 bits for true colour and TGA, 8
  // otherwise.
  const int made = still::createImage(state.picture, request.width, request.height, state.head.depth);
  if (made != 0) {
    report(state, 2, made == still::kStillNoMemory ? kOutOfMemory : kStillFailed);
    return false;
  }
  // fillPicture fills all 256 table entries from the palette, so all of them count as used.
  if (state.head.depth == 8) state.picture.coloursInUse = 256;
  state.write = format->write;
  state.writeOption = writeOptionFor(state.kind);
  // Only the first picture's name is checked for overwriting; a refusal returns before head.name
  // is set.
  if (!mayWrite(state, request, state.names->fileName(0))) return false;
  // For still kinds head.name holds the pattern, such as "dir/a%03i.png", not the name of one
  // file.
  copyBounded(state.head.name, kNameField, state.names->pattern());
  return true;
}

// The pictures written under temporary names take their own, in order, so
// that a cancelled run never replaces a frame of an earlier output.
bool movePicturesIntoPlace(const OGFilePrivate& state) {
  bool moved = true;
  // Keeps going after a failure, so one picture that cannot be moved does not strand the rest.
  for (std::uint32_t number = 0; number < state.head.frame_number; ++number) {
    const std::string temporary = state.names->temporaryName(number);
    std::error_code error;
    if (!std::filesystem::exists(temporary, error)) continue;  // a picture the writer failed on
    std::filesystem::rename(temporary, state.names->fileName(number), error);
    // A picture that cannot take its final name is deleted rather than left under its temporary
    // name, and the close then counts as failed.
    if (error) {
      std::filesystem::remove(temporary, error);
      moved = false;
    }
  }
  return moved;
}

}  // namespace

void report(const OGFilePrivate& state, std::uint32_t level, const char* text) {
  if (state.callback) state.callback(text, level);
}

OGFile* createOutput(const CreateRequest& request) {
  // Without memory there is no callback to report to, so the create just gives null. Every later
  // early return frees the record through this pointer.
  std::unique_ptr<OGFilePrivate> state(new (std::nothrow) OGFilePrivate);
  if (!state) return nullptr;
  OGFile& head = state->head;
  head.internal = state.get();
  state->callback = request.callback;
  head.width = request.width;
  head.height = request.height;
  head.frames = request.frames;
  head.rate_num = request.rateNum;
  head.rate_den = request.rateDen;
  head.source_pitch = request.sourcePitch;
  // Low three bits of format at zero mean 32-bit frames; any other value in them means 8-bit
  // indices with a palette.
  head.true_color = (request.format & 7) == 0 ? 1 : 0;
  // A null name becomes "", whose empty extension selects flic.
  const char* name = request.name ? request.name : "";
  const std::optional<OutputKind> kind = outputKindFor(name, head.true_color != 0);
  if (!kind) {
    // Only reported when no dialog is in use; either way the record is freed and null is returned.
    if ((request.flags & kAskInDialog) == 0) report(*state, 2, kUnsupported);
    return nullptr;
  }
  state->kind = *kind;
  head.kind = *kind;
  // TGA stills always get 24 bits, because 8-bit frames are expanded through the palette when the
  // picture is filled.
  head.depth = head.true_color || *kind == kKindTga ? 24 : 8;
  CreateRequest named = request;
  named.name = name;
  switch (*kind) {
    case kKindFlic:
      if (!createFlic(*state, named)) return nullptr;
      break;
    case kKindAvi:
      if (!createAvi(*state, named)) return nullptr;
      break;
    default:
      if (!createStill(*state, named)) return nullptr;
      break;
  }
  // Still kinds set head.name in createStill and set the description for each picture in putStill.
  if (!isStillKind(*kind)) {
    copyBounded(head.name, kNameField, name);
    copyBounded(head.description, sizeof head.description, withoutFolder(name));
  }
  // The caller holds only the head, which is the first member of the released object; closing and
  // aborting reach the whole object again through internal.
  return &state.release()->head;
}

std::uint64_t closeOutput(OGFile* file) {
  if (!file || !file->internal) return 0;
  // Owning the whole record here frees it on return, after the return expression has read
  // file->failed.
  std::unique_ptr<OGFilePrivate> state(file->internal);
  std::uint64_t size = 0;
  switch (state->kind) {
    case kKindFlic:
      size = ZetOFlicClose(state->flic);
      break;
    case kKindAvi: {
      auto close = [&] { size = state->avi->close(); };
      if (platform::guarded(close).kind != platform::FaultKind::None) size = 0;
      break;
    }
    default:
      // For pictures the size is the sum that putStill gathered; a failed move marks the whole
      // output failed.
      size = file->bytes_written;
      if (!movePicturesIntoPlace(*state)) file->failed = 1;
      break;
  }
  // Any failure recorded earlier, whether by a frame, a sound or the move, also gives 0.
  return file->failed ? 0 : size;
}

void abortOutput(OGFile* file) {
  if (!file || !file->internal) return;
  std::unique_ptr<OGFilePrivate> state(file->internal);
  switch (state->kind) {
    case kKindFlic:
      // A failed flic is closed by removing its temporary file.
      state->flic->failed = true;
      ZetOFlicClose(state->flic);
      break;
    case kKindAvi:
      state->avi.reset();  // the writer removes its temporary file unless closed
      break;
    default:
      // Only the temporary names of frames put so far are removed, with errors ignored; files
      // already under the final names are not touched.
      for (std::uint32_t number = 0; number < file->frame_number; ++number) {
        std::error_code ignored;
        std::filesystem::remove(state->names->temporaryName(number), ignored);
      }
      break;
  }
}

}  // namespace zet::output
