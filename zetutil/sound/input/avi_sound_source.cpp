#include "zetutil/sound/input/avi_sound_source.h"

#include <memory>
#include <span>

#include "platform/fault_guard.h"
#include "zetutil/media/avi/avi_reader.h"

namespace zet {
namespace {

class AviSoundSource final : public SoundSource {
 public:
  AviSoundSource(std::unique_ptr<avi::AviReader> reader, std::uint32_t block, std::optional<std::uint64_t> period)
      : reader_(std::move(reader)), block_(block), period_(period) {}

  // Whole samples at the current one; a read that faults ends the sound.
  std::uint32_t read(std::uint8_t* destination, std::uint32_t bytes) override {
    const std::uint32_t whole = bytes / block_ * block_;
    std::size_t got = 0;
    auto call = [&] { got = reader_->readSound(current_, std::span<std::uint8_t>(destination, whole)); };
    if (platform::guarded(call).kind != platform::FaultKind::None) return 0;
    current_ += got / block_;
    return static_cast<std::uint32_t>(got);
  }
  void skipStart(std::uint64_t bytes) override {
    first_ += bytes / block_;
    rewind();
  }
  void rewind() override { current_ = first_; }
  std::optional<std::uint64_t> framePeriod() const override { return period_; }

 private:
  std::unique_ptr<avi::AviReader> reader_;
  std::uint32_t block_;
  std::optional<std::uint64_t> period_;  // of the video stream, when there is one
  std::uint64_t first_ = 0;    // the selected start, in samples
  std::uint64_t current_ = 0;  // the next sample to read
};

}  // namespace

bool openAviSound(const std::string& name, std::uint32_t track, OpenedSound& opened) {
  std::unique_ptr<avi::AviReader> reader;
  std::string reason;
  if (avi::AviReader::open(name.c_str(), reader, reason, track) == avi::AviOpenResult::NotAvi) return false;
  if (!reader || !reader->audio() || !reader->audio()->hasSound()) return false;
  const avi::AviAudioStream audio = *reader->audio();
  const SoundFormat format{audio.sampleRate, audio.bits, audio.channels};
  if (!format.isReadable()) return false;
  const avi::AviVideoStream& video = reader->video();
  const bool hasVideo = video.width != 0 || video.height != 0;
  // Without video the file's rate is the sound stream's, which must be
  // its sample rate.
  if (!hasVideo && audio.scale != 0 && audio.rate / audio.scale != audio.sampleRate) return false;
  opened.format = format;
  opened.type = 3;
  opened.typeName = "AVI";
  opened.bytes = std::uint64_t{audio.length} * format.block();
  std::optional<std::uint64_t> period;
  if (hasVideo && video.rateNum != 0) period = std::uint64_t{100000} * video.rateDen / video.rateNum;
  opened.source = std::make_unique<AviSoundSource>(std::move(reader), format.block(), period);
  return true;
}

}  // namespace zet
