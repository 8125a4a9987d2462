#include "zetutil/media/input/gfile_detect.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string_view>

#include "platform/file.h"
#include "zetutil/core/file_name_helpers.h"
#include "zetutil/media/avi/avi_reader.h"
#include "zetutil/media/flic/flic_reader.h"
#include "zetutil/media/input/gfile_fetch.h"
#include "zetutil/media/input/gfile_names.h"
#include "zetutil/media/input/gfile_rates.h"
#include "zetutil/media/pe/pe_resources.h"
#include "zetutil/media/still/still_file.h"
#include "zetutil/media/still/still_status.h"
#include "zetutil/movra/format/movra_format.h"
#include "zetutil/movra/reader/movra_reader.h"
#include "zetutil/sound/input/sfile_open.h"

namespace zet {
namespace {

// Movies are read on the caller's thread, with the caller's track choice;
// a movie inside an executable through the file handle given.
constexpr std::uint32_t kMovraOpenFlags = 0x08104000;
constexpr std::uint32_t kEmbeddedMovraOpenFlags = 0x08B04000;
// The side of a sound-only source's pictures.
constexpr std::uint32_t kSoundOnlySide = 4;
// Pictures larger than this are not taken for BMP, PCX, PNG and TGA files.
constexpr std::uint32_t kLargestStillSide = 4096;

bool hasExtension(const std::string& name) { return extensionOf(name.c_str()) != nullptr; }

// The name for an attempt: the default extension added when it has none.
std::string withDefaultExtension(const std::string& name, std::string_view extension) {
  return hasExtension(name) ? name : name + std::string(extension);
}

// A RIFF file of WAVE form: sound only.
bool isWaveFile(const std::string& name) {
  std::FILE* file = std::fopen(name.c_str(), "rb");
  if (!file) return false;
  std::array<char, 12> start{};
  const bool whole = std::fread(start.data(), 1, start.size(), file) == start.size();
  std::fclose(file);
  return whole && std::memcmp(start.data(), "RIFF", 4) == 0 && std::memcmp(start.data() + 8, "WAVE", 4) == 0;
}

// Runs one attempt under the fault guard: a reader that faults while
// probing does not accept the file.
template <typename Attempt>
bool guardedAttempt(Attempt&& attempt) {
  bool accepted = false;
  return !faulted([&] { accepted = attempt(); }) && accepted;
}

void setType(GFile& head, std::uint32_t type, const char* name) {
  head.type = type;
  std::snprintf(head.type_name, sizeof head.type_name, "%s", name);
}

void setRate(GFileState& state, Fraction rate) {
  state.head.source_num = rate.numerator;
  state.head.source_den = rate.denominator;
}

bool tryFlic(GFileState& state, const std::string& name) {
  state.flic = flicOpen(name.c_str());
  if (!state.flic) return false;
  GFile& head = state.head;
  setType(head, kTypeFlic, "Flic");
  state.sourceSize = {state.flic->width, state.flic->height};
  head.bits = 8;
  head.source_frames = state.flic->frames;
  setRate(state, rateOfPeriod(state.flic->rate_code));
  return true;
}

bool takeMovra(GFileState& state) {
  state.movra = openMovraReader(state);
  if (!state.movra) return false;
  GFile& head = state.head;
  setType(head, kTypeMovra, "Movra");
  state.sourceSize = {state.movra->display_width, state.movra->display_height};
  head.bits = 32;
  head.source_frames = state.movra->frames;
  head.has_sound = state.movra->tracks > 0 ? 1 : 0;
  head.has_alpha = (state.movra->video_flags & kVideoAlpha) ? 1 : 0;
  setRate(state, sourceRate(state.movra->rate_num, state.movra->rate_div));
  return true;
}

bool tryMovra(GFileState& state, const std::string& name) {
  state.acceptedName = name;
  return takeMovra(state);
}

// A self-playing executable: its string table gives the movie's offset.
bool tryExecutable(GFileState& state, const std::string& name) {
  const std::optional<std::uint64_t> offset = embeddedMovieOffset(name.c_str());
  if (!offset) return false;
  platform::FileOpenOptions options;
  options.sequentialHint = true;
  state.executable = platform::openFile(name.c_str(), options);
  if (state.executable == platform::kInvalidFile) return false;
  state.movieOffset = *offset;
  if (takeMovra(state)) return true;
  platform::closeFile(state.executable);
  state.executable = platform::kInvalidFile;
  return false;
}

enum class AviAttempt { Accepted, NoDecoder, NotOpened };

AviAttempt tryAvi(GFileState& state, const std::string& name) {
  bool streamWithoutDecoder = false;
  if (!openAviReader(state, name, streamWithoutDecoder)) {
    return streamWithoutDecoder ? AviAttempt::NoDecoder : AviAttempt::NotOpened;
  }
  const avi::AviVideoStream& video = state.avi->video();
  GFile& head = state.head;
  setType(head, kTypeAvi, "AVI");
  state.sourceSize = {video.width, video.height};
  head.bits = video.bits <= 8 ? 8 : (video.bits == 32 ? 32 : 24);
  // The stream header's length, but never frames the file does not hold.
  const std::uint32_t held = state.avi->frameCount();
  head.source_frames = video.length == 0 ? held : std::min(video.length, held);
  head.has_sound = state.avi->audio() && state.avi->audio()->hasSound() ? 1 : 0;
  setRate(state, sourceRate(video.rateNum, video.rateDen));
  return AviAttempt::Accepted;
}

bool tryRaw(GFileState& state, const std::string& name) {
  state.raw = RawFrameReader::open(name.c_str());
  if (!state.raw) return false;
  GFile& head = state.head;
  // Raw frame dumps have no type name.
  setType(head, kTypeRaw, "");
  state.sourceSize = {state.raw->width(), state.raw->height()};
  head.bits = 8;
  head.source_frames = state.raw->frames();
  const RawFrameRate rate = state.raw->rate();
  setRate(state, sourceRate(static_cast<std::uint32_t>(rate.numerator), static_cast<std::uint32_t>(rate.denominator)));
  return true;
}

struct StillKind {
  const char* format;     // the still module's name of the format
  const char* extension;  // added to a name without one
  std::uint32_t type;
  const char* typeName;
  std::uint32_t smallestSide;
  std::uint32_t largestSide;  // 0: the still module's own limits only
};

constexpr StillKind kRla{"rla", ".rla", kTypeRla, "RLA still image", 1, 0};
constexpr StillKind kBmp{"bmp", ".bmp", kTypeBmp, "BMP still image", 1, kLargestStillSide};
constexpr StillKind kPcx{"pcx", ".pcx", kTypePcx, "PCX still image", 1, kLargestStillSide};
constexpr StillKind kTga{"tga", ".tga", kTypeTga, "TGA still image", 1, kLargestStillSide};
constexpr StillKind kPng{"png", ".png", kTypePng, "PNG still image", 1, kLargestStillSide};
constexpr StillKind kTif{"tiff", ".tif", kTypeTif, "TIF still image", 1, 0};
constexpr StillKind kJpeg{"jpeg", ".jpg", kTypeJpeg, "JPEG still image", 1, 0};
constexpr StillKind kGif{"gif", ".gif", kTypeGif, "GIF still image", 1, 0};

bool tryStill(GFileState& state, const std::string& name, const StillKind& kind) {
  const still::StillFormat* format = still::stillFormatNamed(kind.format);
  if (!format) return false;
  if (still::readStillFile(name.c_str(), state.stillFile) != still::kStillOk) return false;
  still::StillProbe probe;
  const bool accepted = format->probe(state.stillFile, probe) == still::kStillOk && probe.width >= kind.smallestSide &&
                        probe.height >= kind.smallestSide &&
                        (kind.largestSide == 0 || (probe.width <= kind.largestSide && probe.height <= kind.largestSide));
  // The picture is read again at its fetch; the probe keeps no bytes.
  state.stillFile.clear();
  state.stillFile.shrink_to_fit();
  if (!accepted) return false;
  GFile& head = state.head;
  setType(head, kind.type, kind.typeName);
  state.stillFormat = format;
  state.sourceSize = {probe.width, probe.height};
  head.bits = kind.type == kTypeRla ? 32 : (probe.bits <= 8 ? 8 : 24);
  head.has_alpha = probe.alpha ? 1 : 0;
  head.source_frames = 1;
  setRate(state, {kDefaultRateNumerator, kDefaultRateDenominator});
  return true;
}

// Any sound sound input reads (it adds its own extensions): 4 x 4 pictures
// at 15 frames per second, as many as span the sound.
bool trySoundOnly(GFileState& state, const std::string& name) {
  SoundRequest request;
  std::unique_ptr<SFilePrivate> sound(openSound(name.c_str(), request));
  if (!sound) return false;
  const SFile& record = sound->head;
  GFile& head = state.head;
  setType(head, kTypeSoundOnly, "Sound-only");
  state.acceptedName = record.name;
  state.soundOnly = true;
  state.sourceSize = {kSoundOnlySide, kSoundOnlySide};
  head.bits = 8;
  head.has_sound = 1;
  const std::uint64_t frames =
      record.length * kDefaultRateNumerator / (std::uint64_t{record.source_rate} * record.source_block) + 1;
  head.source_frames = static_cast<std::uint32_t>(std::min<std::uint64_t>(frames, kAllFrames));
  setRate(state, {kDefaultRateNumerator, kDefaultRateDenominator});
  return true;
}

bool tryStillWithExtension(GFileState& state, const std::string& name, const StillKind& kind) {
  const std::string candidate = withDefaultExtension(name, kind.extension);
  if (!guardedAttempt([&] { return tryStill(state, candidate, kind); })) return false;
  state.acceptedName = candidate;
  return true;
}

}  // namespace

MovraReader* openMovraReader(const GFileState& state) {
  if (state.executable != platform::kInvalidFile) {
    return MovraReaderOpenHandle(state.executable, state.movieOffset, kEmbeddedMovraOpenFlags);
  }
  return MovraReaderOpen(state.acceptedName.c_str(), kMovraOpenFlags);
}

bool openAviReader(GFileState& state, const std::string& name, bool& streamWithoutDecoder) {
  const avi::AviOpenResult result = avi::AviReader::open(name.c_str(), state.avi, state.aviOpenReason);
  streamWithoutDecoder = result == avi::AviOpenResult::NoDecoder;
  if (result == avi::AviOpenResult::Opened) return true;
  state.avi.reset();
  return false;
}

bool detectSource(GFileState& state, const std::string& name) {
  if (hasExtension(name) && !fileOpensForReading(name)) return false;

  auto accept = [&](const std::string& candidate, auto&& attempt) {
    if (!guardedAttempt([&] { return attempt(candidate); })) return false;
    state.acceptedName = candidate;
    return true;
  };
  const auto rawAttempt = [&] {
    return accept(withDefaultExtension(name, ".raw"), [&](const std::string& candidate) { return tryRaw(state, candidate); });
  };
  // A wave file goes straight to the sound-only step.
  if (isWaveFile(withDefaultExtension(name, ".wav"))) {
    return guardedAttempt([&] { return trySoundOnly(state, name); }) || rawAttempt();
  }
  if (accept(name, [&](const std::string& candidate) { return tryFlic(state, candidate); })) return true;
  // The older house format (".plk") has no reader here: its step never accepts.
  if (accept(withDefaultExtension(name, ".mvr"),
             [&](const std::string& candidate) { return tryMovra(state, candidate); })) {
    return true;
  }
  // The older house format is not read, so an executable's movie is
  // offered to the house video reader only.
  if (hasExtensionNamed(name, ".EXE") &&
      accept(name, [&](const std::string& candidate) { return tryExecutable(state, candidate); })) {
    return true;
  }
  for (const StillKind* kind : {&kRla, &kBmp, &kPcx, &kTga, &kPng}) {
    if (tryStillWithExtension(state, name, *kind)) return true;
  }
  // A file under the AVI name whose video stream does not open at all is
  // offered to the TIFF and JPEG readers; one whose stream opens but does
  // not decode goes on with QuickTime, which is not read here.
  const std::string aviName = withDefaultExtension(name, ".avi");
  if (fileOpensForReading(aviName)) {
    AviAttempt attempt = AviAttempt::NotOpened;
    if (!faulted([&] { attempt = tryAvi(state, aviName); }) && attempt == AviAttempt::Accepted) {
      state.acceptedName = aviName;
      return true;
    }
    if (attempt == AviAttempt::NotOpened) {
      for (const StillKind* kind : {&kTif, &kJpeg}) {
        if (tryStillWithExtension(state, name, *kind)) return true;
      }
    }
  }
  if (tryStillWithExtension(state, name, kGif)) return true;
  if (guardedAttempt([&] { return trySoundOnly(state, name); })) return true;
  return rawAttempt();
}

}  // namespace zet
