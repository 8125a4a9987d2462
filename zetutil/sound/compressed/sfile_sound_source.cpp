#include "zetutil/sound/compressed/sfile_sound_source.h"

namespace zet::compressed {

namespace {

class SFileSoundSource final : public SoundSource {
 public:
  explicit SFileSoundSource(SFile* record) : record_(record) {}
  ~SFileSoundSource() override { SFileClose(record_); }
  SFileSoundSource(const SFileSoundSource&) = delete;
  SFileSoundSource& operator=(const SFileSoundSource&) = delete;

  SoundFormat format() const override { return {record_->rate, record_->bits, record_->channels}; }

  // The record counts source bytes (a list already counts output bytes):
  // converted to the output format as sound input's lists convert entries.
  std::uint64_t length() const override {
    const std::uint64_t sourceBytesPerSecond = std::uint64_t{record_->source_block} * record_->source_rate;
    const std::uint64_t outputBytesPerSecond = std::uint64_t{record_->block} * record_->rate;
    if (sourceBytesPerSecond == 0 || sourceBytesPerSecond == outputBytesPerSecond) return record_->length;
    // Split so that the product stays within 64 bits.
    const std::uint64_t seconds = record_->length / sourceBytesPerSecond;
    const std::uint64_t rest = record_->length % sourceBytesPerSecond;
    return seconds * outputBytesPerSecond + rest * outputBytesPerSecond / sourceBytesPerSecond;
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
