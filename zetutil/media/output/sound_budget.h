// How much sound an AVI output asks for before each frame: a lead of about
// 0.75 second first, then what keeps the sound level with the frames, never
// more in all than the frames' length of sound.
#pragma once

#include <cstdint>

namespace zet::output {

class SoundBudget {
 public:
  // For `frames` frames at rateNum / rateDen per second (rateNum above 0)
  // and sound of `bytesPerSecond` in blocks of `blockBytes` (above 0),
  // starting with `leadBytes`.
  SoundBudget(std::uint32_t frames, std::uint32_t rateNum, std::uint32_t rateDen, std::uint64_t bytesPerSecond,
              std::uint32_t blockBytes, std::uint64_t leadBytes);

  // The bytes due before the next frame that were not submitted yet, at
  // most what is left of the budget.
  std::uint64_t amountDue() const;
  // A submission of `bytes` (0 as well) ends the current frame's share.
  void submitted(std::uint64_t bytes);

  std::uint64_t total() const { return total_; }

 private:
  std::uint32_t rateNum_;
  std::uint32_t rateDen_;
  std::uint64_t bytesPerSecond_;
  std::uint64_t leadBytes_;
  std::uint64_t total_;
  std::uint64_t remaining_;
  std::uint64_t submittedBytes_ = 0;
  std::uint64_t submissions_ = 0;
};

}  // namespace zet::output
