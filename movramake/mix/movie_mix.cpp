/*
 * Rewrites a movie with new sound: it checks the descriptors and names, opens and checks the
 * input, writes "<destination>.tmp", and renames that file over the destination only if every
 * frame was copied and the close succeeded. Each output track is planned as a copy of an input
 * track's parts or as a newly coded track. For each frame, the planned parts go out in plan order,
 * followed by the unchanged video, while a new index records where each packet now starts. The
 * header, tables and index are written twice: first without magic so the space is taken, then
 * again at the end with the file size and largest packet filled in. The destructor cleans up after
 * any early return.
 */
#include "movramake/mix/movie_mix.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "zetutil/core/bit_file.h"
#include "movramake/api/encoder_messages.h"
#include "movramake/api/encoder_settings.h"
#include "movramake/api/encoder_status.h"
#include "movramake/mix/mix_input.h"
#include "movramake/pipeline/processor_count.h"
#include "movramake/ratecontrol/scaled_arithmetic.h"
#include "movramake/container/destination_name.h"
#include "movramake/container/file_writer.h"
#include "movramake/container/sound_packet_writer.h"
#include "movramake/container/sound_track.h"

namespace movra {
namespace {

constexpr std::int32_t kOutputBufferBytes = 0x40000;

constexpr const char* kOpenInputMessage = "Couldn't open input Movra file.";
constexpr const char* kNotMovraMessage = "Input file isn't a Movra file.";
constexpr const char* kDamagedMessage = "The input Movra file is damaged: its index or packets lie outside it.";
constexpr const char* kTemporaryFileMessage =
    "Couldn't create temporary file.\n\nSome possible reasons for this error include:\n  1) mixing to a "
    "read-only drive (like a CD-ROM),\n  2) mixing to a drive that is full (out of disk space), or\n  3) mixing "
    "multiple files to the same Movra output filename.";
constexpr const char* kTrackMessage =
    "Each Movra sound track needs 1 or 2 channels and a sample rate of 1 to 65535 Hz.";
constexpr const char* kNameMessage = "The Movra file names are missing or longer than 251 characters.";

// One track of the output: copied from the input, or coded anew.
struct OutputTrack {
  // ~0u marks a coded track; isCoded tests for it.
  std::uint32_t input = ~0u;  // position in the input's tables when copied
  std::size_t coded = 0;      // index into the coded tracks otherwise
  bool isCoded() const { return input == ~0u; }
};

bool descriptorsUsable(const MixArguments& a) {
  for (std::uint32_t i = 0; i < a.trackCount; ++i) {
    const MovraMakeTrack& t = a.tracks[i];
    // Every descriptor is checked, including those that will only remove a track.
    if (t.sample_rate < 1 || t.sample_rate > kMaxSampleRate || (t.channels != 1 && t.channels != 2)) return false;
  }
  return true;
}

class Mix {
 public:
  explicit Mix(const MixArguments& arguments) : a_(arguments) {}
  ~Mix() {
    // Frees every coded track's encoder, closes the input if it is still open, and closes and
    // erases the temporary file if it is still owned. run sets output_ to null after its own
    // close, so a finished output is not erased here.
    for (SoundTrack& track : coded_) releaseSoundEncoder(track.encoder);
    if (input_.file) zet::fileClose(input_.file);
    if (output_) {
      zet::fileClose(output_);
      zet::fileErase(temporaryName_);
    }
  }
  Mix(const Mix&) = delete;
  Mix& operator=(const Mix&) = delete;

  std::uint32_t run() {
    processorCount();
    if (!a_.tracks || !descriptorsUsable(a_)) return fail(kTrackMessage);
    // The length limit is checked on a_.output, not on the resolved destination.
    if (!a_.input || !a_.output || std::strlen(a_.output) > kMaxNameLength) return fail(kNameMessage);
    switch (openMixInput(a_.input, a_.offset, input_)) {
      case MixInputResult::kReady:
        break;
      case MixInputResult::kCannotOpen:
        return fail(kOpenInputMessage);
      case MixInputResult::kNotMovra:
        return fail(kNotMovraMessage);
      case MixInputResult::kDamaged:
        return fail(kDamagedMessage);
    }
    // The temporary name comes from the destination after links are followed, not from a_.output.
    destination_ = destinationThroughLinks(a_.output);
    std::snprintf(temporaryName_, sizeof temporaryName_, "%s.tmp", destination_.c_str());
    output_ = zet::fileCreate(kOutputBufferBytes, temporaryName_, false);
    if (!output_) return fail(kTemporaryFileMessage);
    // The caller's rate replaces the input's only when both parts are nonzero. This must come
    // before planTracks, because each coded track is sized from the rate.
    if (a_.rateNum != 0 && a_.rateDiv != 0) {
      input_.header.rate_num = a_.rateNum;
      input_.header.rate_div = a_.rateDiv;
    }
    if (!planTracks()) return fail(kOutOfMemoryMessage);
    // The index starts as a copy so that the provisional write has the right length; copyFrames
    // replaces entries 0 .. frames.
    index_ = input_.index;
    writeStart(false);
    // The input is closed whatever the result, before the final start is written.
    const bool stopped = copyFrames() != Copy::kDone;
    zet::fileClose(input_.file);
    input_.file = nullptr;
    writeStart(true);
    const std::uint64_t size = zet::fileSize(output_);
    const bool complete = zet::fileCloseChecked(output_);
    output_ = nullptr;
    // A stop or failure erases the temporary file and returns 0; only a failed close is reported
    // here, because copyFrames reports its own errors.
    if (stopped || !complete) {
      zet::fileErase(temporaryName_);
      if (!complete) reportError(a_.status, nullptr, kShortWriteMessage);
      return 0;
    }
    // If the rename fails, the message names both files, and the finished size is still returned.
    if (zet::fileRename(destination_.c_str(), temporaryName_) != zet::FileNameResult::Done) {
      char message[600];
      std::snprintf(message, sizeof message, kOverwriteFormat, destination_.c_str(), temporaryName_);
      reportError(a_.status, nullptr, message);
    }
    return static_cast<std::uint32_t>(size);
  }

 private:
  std::uint32_t fail(const char* message) {
    reportError(a_.status, nullptr, message);
    return 0;
  }

  bool addCodedTrack(const MovraMakeTrack& descriptor) {
    SoundTrack track = makeSoundTrack(descriptor, input_.frames(), input_.rateNum(), input_.rateDiv());
    if (a_.delay > 0) {
      // A positive delay gives the bytes for (delay - 1) x rateDiv / rateNum seconds; a negative
      // delay counts milliseconds. Both are rounded down to a multiple of 4: with 176400 bytes a
      // second, a delay of -250 gives 44100, which rounds down to 44100.
      track.leadingSilence = mulDiv(std::uint64_t{track.bytesPerSecond} * static_cast<std::uint32_t>(a_.delay - 1),
                                    input_.rateDiv(), input_.rateNum()) & ~std::uint64_t{3};
    } else if (a_.delay < 0) {
      track.leadingSilence = (std::uint64_t{track.bytesPerSecond} * (0u - static_cast<std::uint32_t>(a_.delay)) / 1000) &
                             ~std::uint64_t{3};
    }
    // The format word's DCT bit chooses which kind of encoder is made.
    track.encoder = createSoundEncoder(track.sampleRate, track.channels, (track.formatWord & zet::kTrackDct) != 0);
    if (!track.encoder) return false;
    coded_.push_back(track);
    return true;
  }

  // Input tracks in order (kept, replaced or removed), then the new ones.
  bool planTracks() {
    // Each input track takes the first unused descriptor with its id. Setting sample_rate to 0
    // keeps that descriptor from matching again or being added again as a new track. A matched
    // descriptor without a callback removes the track, and an input track with no match is copied.
    for (std::uint32_t t = 0; t < input_.tracks(); ++t) {
      MovraMakeTrack* match = nullptr;
      for (std::uint32_t d = 0; d < a_.trackCount && !match; ++d) {
        if (a_.tracks[d].sample_rate != 0 && a_.tracks[d].track_id == input_.ids[t]) match = &a_.tracks[d];
      }
      if (!match) {
        plan_.push_back({t, 0});
        continue;
      }
      const MovraMakeTrack descriptor = *match;
      match->sample_rate = 0;  // tells the caller this descriptor found its track
      if (!descriptor.callback) continue;
      if (!addCodedTrack(descriptor)) return false;
      plan_.push_back({~0u, coded_.size() - 1});
    }
    // Descriptors still unused and with a callback become new tracks after all the input tracks;
    // the others are ignored.
    for (std::uint32_t d = 0; d < a_.trackCount; ++d) {
      if (a_.tracks[d].sample_rate == 0 || !a_.tracks[d].callback) continue;
      if (!addCodedTrack(a_.tracks[d])) return false;
      plan_.push_back({~0u, coded_.size() - 1});
    }
    return true;
  }

  // The header, track tables and index: provisional (no magic, so that an
  // unfinished output is never taken for a movie) or final.
  void writeStart(bool final) {
    // The track count and index length never change between the two writes, so the final start
    // overwrites the provisional one exactly.
    zet::fileSetPos(output_, 0);
    zet::MovraHeader header = input_.header;
    if (final) {
      // The recorded size leaves out the first 8 bytes of the file.
      header.file_size = static_cast<std::uint32_t>(zet::fileSize(output_) - 8);
    } else {
      header.magic = 0;
    }
    header.largest_frame_size = final ? largestPacket_ : 0;
    header.tracks = static_cast<std::uint32_t>(plan_.size());
    writeMovraHeader(output_, header);
    // Tables go out one after another, each listing every planned track, in the order the input's
    // tables were read.
    for (unsigned table = 0; table < zet::kTrackTables; ++table) {
      for (const OutputTrack& track : plan_) zet::filePut32(output_, tableEntry(track, table));
    }
    for (const std::uint32_t entry : index_) zet::filePut32(output_, entry);
  }

  std::uint32_t tableEntry(const OutputTrack& track, unsigned table) const {
    if (!track.isCoded()) {
      const std::vector<std::uint32_t>* tables[zet::kTrackTables] = {&input_.bufferSizes, &input_.formats, &input_.ids};
      return (*tables[table])[track.input];
    }
    const SoundTrack& coded = coded_[track.coded];
    // A coded track's largestPacket is only final after its packets are written, which is why the
    // final write comes after copyFrames.
    return table == 0 ? coded.largestPacket : table == 1 ? coded.formatWord : coded.trackId;
  }

  enum class Copy { kDone, kStopped, kFailed };

  // Copies every frame with its sound rebuilt.
  Copy copyFrames() {
    MovraMixProgress progress{};
    progress.input_size = static_cast<std::uint32_t>(zet::fileSize(input_.file));
    progress.width = input_.header.width;
    progress.height = input_.header.height;
    progress.coded_tracks = coded_.empty() ? nullptr : coded_.data();
    progress.frames = input_.frames();
    progress.rate_dividend = input_.rateNum();
    progress.rate_divider = input_.rateDiv();
    std::vector<std::uint8_t> packet;
    for (std::uint32_t f = 0; f < input_.frames(); ++f) {
      const std::uint64_t start = zet::fileGetPos(output_);
      progress.frame = f;
      progress.output_bytes = static_cast<std::uint32_t>(start);
      // Status is asked before each frame; a nonzero answer still lets the frame finish before
      // kStopped is returned.
      const bool stop = a_.status && a_.status(1, &progress, "") != 0;
      if (!readPacket(input_, f, packet)) {
        reportError(a_.status, nullptr, kDamagedMessage);
        return Copy::kFailed;
      }
      // Each packet keeps the input's key-frame flag at its new offset.
      index_[f] = static_cast<std::uint32_t>(start) | (input_.index[f] & zet::kKeyFrameBit);
      // Part offsets are worked out again from the packet's size words, in the layout packetsFit
      // checked when the file was opened.
      std::vector<std::size_t> partStart(input_.tracks() + 1);
      for (std::uint32_t t = 0; t < input_.tracks(); ++t) {
        const std::uint32_t size = zet::readLittleEndian32(&packet[partStart[t]]);
        partStart[t + 1] = partStart[t] + 4 + size;
      }
      const SoundPacketContext context{f, input_.rateNum(), input_.rateDiv(), &progress};
      for (const OutputTrack& track : plan_) {
        if (track.isCoded()) {
          writeSoundPacket(output_, coded_[track.coded], context);
        } else {
          const std::size_t from = partStart[track.input], to = partStart[track.input + 1];
          zet::filePutWholeBytes(output_, &packet[from], static_cast<std::uint32_t>(to - from));
        }
      }
      // Everything after the last input track's part is the video, copied unchanged.
      const std::size_t video = partStart[input_.tracks()];
      zet::filePutWholeBytes(output_, &packet[video], static_cast<std::uint32_t>(packet.size() - video));
      const std::uint64_t end = zet::fileGetPos(output_);
      // Offsets past kMaxFileOffset cannot be held in the 32-bit index, so the mix stops there.
      if (end > kMaxFileOffset) {
        reportError(a_.status, nullptr, kFileLimitMessage);
        return Copy::kFailed;
      }
      index_[f + 1] = static_cast<std::uint32_t>(end) | (input_.index[f + 1] & 1);
      // The largest whole packet, sound included, goes into the final header.
      largestPacket_ = std::max(largestPacket_, static_cast<std::uint32_t>(end - start));
      if (stop) return Copy::kStopped;
    }
    return Copy::kDone;
  }

  const MixArguments& a_;
  MixInput input_;
  ZetFileRecord* output_ = nullptr;
  std::string destination_;
  char temporaryName_[256] = {};
  std::vector<OutputTrack> plan_;
  std::vector<SoundTrack> coded_;
  std::vector<std::uint32_t> index_;
  std::uint32_t largestPacket_ = 0;
};

}  // namespace

std::uint32_t mixMovie(const MixArguments& arguments) {
  // With no descriptors the mix returns 0 at once, without a report.
  if (arguments.trackCount == 0) return 0;
  return Mix(arguments).run();
}

}  // namespace movra
