/*
 * Opens a sound by name as a heap record. The name is checked and stored with ".wav" added when it
 * has no extension, and list names go to openSoundList. Otherwise the readers are tried in order
 * (raw or wave file, Movra file, Movra inside an .EXE, AVI). Each gives Accepted, Declined (try
 * the next reader) or Failed (already reported), and the Movra and AVI opens run under
 * platform::guarded, so a fault counts as Declined. The reader's format fills the source fields.
 * The start and end become milliseconds, with negative values as video frames, and are applied as
 * a byte skip and a limit on head.remaining. Output fields fall back to the source's where the
 * request leaves them open. resetSound returns reading to the start, and closeSound deletes the
 * record.
 */
#include "zetutil/sound/input/sfile_open.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <memory>
#include <optional>

#include "platform/fault_guard.h"
#include "zetutil/core/file_name_helpers.h"
#include "zetutil/media/input/gfile_names.h"
#include "zetutil/sound/input/avi_sound_source.h"
#include "zetutil/sound/input/file_sound_source.h"
#include "zetutil/sound/input/movra_sound_source.h"
#include "zetutil/sound/input/sfile_list.h"

namespace zet {
namespace {

constexpr std::size_t kLongestName = 127;
constexpr const char* kNoMovraSound = "No sound found in the Movra file.";

enum class Step { Accepted, Declined, Failed };

std::string withDefaultExtension(const std::string& name, const char* extension) {
  // Only a name without an extension gets the default one.
  return extensionOf(name.c_str()) ? name : name + extension;
}

// A start value as milliseconds: -n is video frame n, which starts
// (n - 1) frame periods in; without video, n milliseconds.
std::uint64_t startMilliseconds(std::int32_t value, std::optional<std::uint64_t> period) {
  if (value >= 0) return static_cast<std::uint64_t>(value);
  const std::uint64_t frame = static_cast<std::uint64_t>(-static_cast<std::int64_t>(value));
  // Milliseconds are frame x period / 100, so period counts hundredths of a millisecond. With
  // period 4000, frame 26 starts at 25 x 4000 / 100 = 1000 ms.
  return period ? scaleSaturated(frame - 1, *period, 100) : frame;
}

// An end frame n ends n frame periods in.
std::uint64_t endMilliseconds(std::int32_t value, std::optional<std::uint64_t> period) {
  if (value >= 0) return static_cast<std::uint64_t>(value);
  const std::uint64_t frame = static_cast<std::uint64_t>(-static_cast<std::int64_t>(value));
  return period ? scaleSaturated(frame, *period, 100) : frame;
}

void applyRange(SFilePrivate& state, std::uint64_t start, std::uint64_t end) {
  SFile& head = state.head;
  // A start and end of zero select the whole sound.
  if (start == 0 && end == 0) return;
  const SoundFormat source = state.sourceFormat();
  const std::uint64_t block = source.block();
  // At 22050 Hz 8-bit mono (22050 bytes/s), a start of 500 ms skips 11025 bytes, rounded down to
  // whole frames.
  const std::uint64_t skip = scaleSaturated(source.bytesPerSecond(), start, 1000) / block * block;
  // A start at or past the end selects the whole sound.
  if (skip >= head.remaining) return;
  state.source->skipStart(skip);
  head.remaining -= skip;
  // An end before the start keeps everything after the skip.
  if (end >= start) {
    const std::uint64_t selected = scaleSaturated(source.bytesPerSecond(), end - start, 1000) / block * block;
    head.remaining = std::min(head.remaining, selected);
  }
}

Step openFileSound(const SFilePrivate& state, const SoundRequest& request, OpenedSound& opened) {
  const std::string name = state.head.name;
  if (request.rawFormat != 0) {
    // With a raw format given, the raw reader comes first. Its NoFile result lets the other
    // readers try.
    switch (openRawSound(name, request.rawFormat, request.skip, opened)) {
      case RawOpening::Opened: return Step::Accepted;
      case RawOpening::Refused: reportSound(state, 2, kErrorOpeningSound); return Step::Failed;
      case RawOpening::NoFile: return Step::Declined;
    }
  }
  std::optional<OpenedSound> wave = openWaveSound(name);
  if (!wave) return Step::Declined;
  opened = std::move(*wave);
  return Step::Accepted;
}

// The readers in their order; a reader that knows the file but finds no
// sound in it ends the search with its own message.
Step openFromReaders(SFilePrivate& state, const std::string& name, const SoundRequest& request,
                     OpenedSound& opened) {
  const Step file = openFileSound(state, request, opened);
  if (file != Step::Declined) return file;
  // The older house format (".plk") has no reader here: its step never accepts.
  auto movra = [&](auto&& open) {
    MovraSoundOpening result = MovraSoundOpening::NotMovra;
    auto call = [&] { result = open(); };
    // A fault while opening counts as a decline, so the next reader is tried.
    if (platform::guarded(call).kind != platform::FaultKind::None) return Step::Declined;
    if (result == MovraSoundOpening::NoSound) {
      reportSound(state, 2, kNoMovraSound);
      return Step::Failed;
    }
    return result == MovraSoundOpening::Opened ? Step::Accepted : Step::Declined;
  };
  const Step house = movra([&] { return openMovraSound(withDefaultExtension(name, ".mvr"), request.track, opened); });
  if (house != Step::Declined) return house;
  // The embedded movie is tried only for names ending in ".EXE".
  if (hasExtensionNamed(name, ".EXE")) {
    const Step embedded = movra([&] { return openEmbeddedMovraSound(name, request.track, opened); });
    if (embedded != Step::Declined) return embedded;
  }
  bool avi = false;
  auto call = [&] { avi = openAviSound(withDefaultExtension(name, ".avi"), request.track, opened); };
  if (platform::guarded(call).kind == platform::FaultKind::None && avi) return Step::Accepted;
  // QuickTime movies are not read here (QTSFileOpen opens nothing).
  return Step::Declined;
}

}  // namespace

std::uint64_t scaleSaturated(std::uint64_t value, std::uint64_t numerator, std::uint64_t denominator) {
  constexpr std::uint64_t kMost = std::numeric_limits<std::uint64_t>::max();
  // A zero denominator saturates instead of dividing.
  if (denominator == 0) return kMost;
  if (numerator != 0 && value > kMost / numerator) {
    // value x numerator does not fit: divide first, losing only the
    // remainder's share, which cannot matter at these sizes.
    const std::uint64_t quotient = value / denominator;
    return quotient > kMost / numerator ? kMost : quotient * numerator;
  }
  return value * numerator / denominator;
}

void reportSound(const SFilePrivate& state, std::uint32_t level, const char* text) {
  if (state.callback) state.callback(text, level);
}

SFilePrivate* openSound(const char* name, const SoundRequest& request) {
  auto state = std::make_unique<SFilePrivate>();
  state->callback = request.callback;
  SFile& head = state->head;
  const std::string given = name ? name : "";
  const std::string stored = withDefaultExtension(given, ".wav");
  // An empty name, or a stored name too long for head.name, is reported and refused.
  if (given.empty() || stored.size() > kLongestName) {
    reportSound(*state, 2, kErrorOpeningSound);
    return nullptr;
  }
  std::snprintf(head.name, sizeof head.name, "%s", stored.c_str());

  // Lists are recognised by the stored name, while the readers get the name as given.
  if (isSoundListName(stored)) return openSoundList(std::move(state), stored, request);

  OpenedSound opened;
  // When every reader declines, the general error is reported here, while Failed was already
  // reported by its reader.
  switch (openFromReaders(*state, given, request, opened)) {
    case Step::Accepted: break;
    case Step::Declined: reportSound(*state, 2, kErrorOpeningSound); return nullptr;
    case Step::Failed: return nullptr;
  }
  head.type = opened.type;
  std::snprintf(head.type_name, sizeof head.type_name, "%s", opened.typeName);
  head.source_rate = opened.format.rate;
  head.source_bits = opened.format.bits;
  head.source_channels = opened.format.channels;
  head.source_block = opened.format.block();
  head.remaining = opened.bytes;
  state->source = std::move(opened.source);
  // framePeriod gives the video frame length used by negative range values. Without it, those
  // values count milliseconds.
  const std::optional<std::uint64_t> period = state->source->framePeriod();
  applyRange(*state, startMilliseconds(request.start, period), endMilliseconds(request.end, period));

  const SoundFormat output = request.output;
  // A rate of 0 keeps the source rate. Bits other than 8 or 16, and channels other than 1 or 2,
  // keep the source's values.
  head.rate = output.rate != 0 ? output.rate : head.source_rate;
  head.bits = output.bits == 8 || output.bits == 16 ? output.bits : head.source_bits;
  head.channels = output.channels == 1 || output.channels == 2 ? output.channels : head.source_channels;
  head.block = state->outputFormat().block();
  // length stays the selected size, which getSound's progress and resetSound go back to.
  head.length = head.remaining;
  head.at_end = head.remaining == 0 ? 1 : 0;
  return state.release();
}

void closeSound(SFilePrivate* state) { delete state; }

void resetSound(SFilePrivate& state) {
  SFile& head = state.head;
  state.fill = state.position = 0;
  state.hasRead = false;
  state.sourceEnded = false;
  // Clearing the converter makes interpolation read and hold a first frame again.
  state.converter = RateConverterState{};
  if (state.source) state.source->rewind();
  if (state.list) state.list->reset();
  head.remaining = head.length;
  head.at_end = head.length == 0 ? 1 : 0;
}

}  // namespace zet

// head.internal links the public head back to its record for the exported functions.
SFilePrivate::SFilePrivate() { head.internal = this; }
SFilePrivate::~SFilePrivate() = default;
