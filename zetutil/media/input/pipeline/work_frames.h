// The two work buffers the stages after scaling alternate between: each
// stage reads the current one and writes the other, which then becomes
// current. Allocated on first need, grown when a larger frame comes, kept
// for the life of the open source.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace zet {

class WorkFrames {
 public:
  // Room for `width` x `height` pixels and one more in each buffer.
  void reserve(std::uint32_t width, std::uint32_t height) {
    const std::size_t pixels = std::size_t{width} * height + 1;
    for (auto& buffer : buffers_) {
      if (buffer.size() < pixels) buffer.resize(pixels);
    }
  }

  std::uint32_t* current() { return buffers_[current_].data(); }
  std::uint32_t* other() { return buffers_[1 - current_].data(); }
  // After a stage has written other(): it becomes current().
  void flip() { current_ = 1 - current_; }

 private:
  std::vector<std::uint32_t> buffers_[2];
  int current_ = 0;
};

}  // namespace zet
