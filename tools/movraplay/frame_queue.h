// The decoded pictures between the decoding thread and the window: a few
// frames, so that decoding runs ahead of painting without holding much.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <QImage>

#include "tools/movraplay/movie_clock.h"

namespace zet::play {

// What one movie came to, for the summary.
struct MovieReport {
  std::string name;
  std::uint32_t frames = 0;     // in the movie
  std::uint32_t shown = 0;
  std::uint32_t late = 0;       // decoded but not shown
  std::uint32_t damaged = 0;    // did not decode: the last good picture stayed
  bool shortRead = false;       // the file ended early; play went on with the next
  std::string failure;          // the movie did not open
  std::uint64_t bytes = 0;      // the movie's size
  double seconds = 0;           // from its first picture to its end
};

struct DecodedFrame {
  std::uint64_t movie = 0;  // which movie of the run (counting every pass)
  std::uint32_t index = 0;  // 0-based frame of the movie
  double due = 0;           // clock seconds
  double nextDue = 0;       // when the next frame is due: this one is late from then on
  QImage picture;           // null for the movie's end
  std::shared_ptr<MovieClock> clock;
  std::shared_ptr<MovieReport> report;
  bool end = false;         // after the last frame: due is when the last one's time runs out
};

class FrameQueue {
 public:
  static constexpr std::size_t kCapacity = 3;

  // Waits for room; `whileWaiting` runs every few milliseconds meanwhile (the
  // sound must go on flowing). False once the queue is closed.
  bool push(DecodedFrame frame, const std::function<void()>& whileWaiting);
  // Waits until the window has taken every frame (the movie's end, so that
  // the next movie's clock and sound start with its first picture). False
  // once the queue is closed.
  bool waitUntilEmpty(const std::function<void()>& whileWaiting);
  // The first frame without taking it, or null. Only the window's thread
  // takes frames, so the frame stays until it does.
  const DecodedFrame* front();
  std::optional<DecodedFrame> pop();
  // Drops every frame of movies up to `movie` (a skip).
  void dropMovie(std::uint64_t movie);
  void close();
  bool closed();

  // Pictures are used again once shown: a new 1280x720 picture each frame
  // would cost the decoding thread a fresh, zero-filled allocation.
  QImage picture(int width, int height);
  void recycle(QImage picture);

 private:
  std::mutex mutex_;
  std::condition_variable room_;
  std::deque<DecodedFrame> frames_;
  bool closed_ = false;
  std::vector<QImage> spare_;
};

}  // namespace zet::play
