#include "zetutil/media/output/sound_budget.h"

#include <algorithm>
#include <limits>

namespace zet::output {
namespace {

// a × b × c / d without overflow on the way: frame counts, rate parts and
// byte rates each reach 32 bits, so their product needs more than 64.
std::uint64_t productOver(std::uint64_t a, std::uint64_t b, std::uint64_t c, std::uint64_t d) {
  __extension__ typedef unsigned __int128 Wide;
  const Wide result = Wide{a} * b * c / d;
  return result > std::numeric_limits<std::uint64_t>::max() ? std::numeric_limits<std::uint64_t>::max()
                                                            : static_cast<std::uint64_t>(result);
}

}  // namespace

SoundBudget::SoundBudget(std::uint32_t frames, std::uint32_t rateNum, std::uint32_t rateDen,
                         std::uint64_t bytesPerSecond, std::uint32_t blockBytes, std::uint64_t leadBytes)
    : rateNum_(rateNum), rateDen_(rateDen), bytesPerSecond_(bytesPerSecond), leadBytes_(leadBytes) {
  total_ = productOver(frames, rateDen, bytesPerSecond, rateNum) / blockBytes * blockBytes;
  remaining_ = total_;
}

std::uint64_t SoundBudget::amountDue() const {
  const std::uint64_t due = leadBytes_ + productOver(bytesPerSecond_, submissions_, rateDen_, rateNum_);
  const std::uint64_t owed = due > submittedBytes_ ? due - submittedBytes_ : 0;
  return std::min(owed, remaining_);
}

void SoundBudget::submitted(std::uint64_t bytes) {
  submittedBytes_ += bytes;
  remaining_ -= std::min(bytes, remaining_);
  ++submissions_;
}

}  // namespace zet::output
