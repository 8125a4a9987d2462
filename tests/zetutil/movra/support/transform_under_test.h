// A sound transform with its own memory, for one length and kernel variant,
// and the random signals the transform tests feed it.
#pragma once

#include <cstdint>
#include <random>
#include <vector>

#include "zetutil/core/block_allocator.h"
#include "zetutil/movra/dsp/sound_kernels.h"
#include "zetutil/movra/sound/sound_transform.h"

namespace zet::testing {

class TransformUnderTest {
 public:
  TransformUnderTest(std::uint32_t length, const SoundKernels& kernels)
      : memory_(allocateBlock(static_cast<std::uint32_t>(SoundTransform::memoryBytes(length)))),
        transform_(length, memory_, kernels) {}
  ~TransformUnderTest() { releaseBlock(memory_); }
  TransformUnderTest(const TransformUnderTest&) = delete;
  TransformUnderTest& operator=(const TransformUnderTest&) = delete;

  SoundTransform& operator*() { return transform_; }
  SoundTransform* operator->() { return &transform_; }

 private:
  void* memory_;
  SoundTransform transform_;
};

// Samples over the whole 16-bit range.
inline std::vector<float> randomSignal(std::uint32_t length, std::mt19937& random) {
  std::uniform_real_distribution<float> sample(-32768.0f, 32767.0f);
  std::vector<float> x(length);
  for (float& v : x) v = sample(random);
  return x;
}

}  // namespace zet::testing
