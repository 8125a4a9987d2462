#include "zetutil/sound/compressed/sfile_sound_source.h"

#include "zetutil/sound/input/rate_converter.h"

namespace zet::compressed {

namespace {

class SFileSoundSource final : public SoundSource {
 public:
  explicit SFileSoundSource(SFile* record) : record_(record) {}
  ~SFileSoundSource() override { SFileClose(record_); }
  SFileSoundSource(const SFileSoundSource&) = delete;
  SFileSoundSource& operator=(const SFileSoundSource&) = delete;

  SoundFormat format() const override { return {record_->rate, record_->bits, record_->channels}; }

  // The record counts source bytes (a list's own record already counts
  // output bytes, its source format being the output's): converted to the
  // output frames the rate converter delivers.
  std::uint64_t length() const override {
    if (record_->source_block == 0) return 0;
    const std::uint64_t frames = record_->length / record_->source_block;
    return convertedFrames(frames, record_->source_rate, record_->rate) * record_->block;
  }

  std::uint32_t read(std::uint8_t* buffer, std::uint32_t bytes) override { return SFileGet(record_, buffer, bytes); }
  bool atEnd() const override { return record_->at_end != 0; }
  void reset() override { SFileReset(record_); }

 private:
  SFile* record_;
};

}  // namespace

std::unique_ptr<SoundSource> soundSourceOf(SFile* record) { return std::make_unique<SFileSoundSource>(record); }

}  // namespace zet::compressed
