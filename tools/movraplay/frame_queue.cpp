/*
 * Carries decoded frames from the decoding thread to the window through a deque holding at most
 * kCapacity (3) frames, guarded by one mutex. The decoding thread pushes and can wait for the
 * queue to drain; the window thread peeks with front and takes with pop, which wakes those waits
 * through room_. Shown pictures come back through recycle, and picture hands them out again when
 * the size matches.
 */
#include "tools/movraplay/frame_queue.h"

namespace zet::play {

bool FrameQueue::push(DecodedFrame frame, const std::function<void()>& whileWaiting) {
  std::unique_lock lock(mutex_);
  // The lock is released around the callback, so the callback can take other locks without holding
  // up pop; the 2 ms wait bounds the delay even when no notify comes.
  while (!closed_ && frames_.size() >= kCapacity) {
    lock.unlock();
    if (whileWaiting) whileWaiting();
    lock.lock();
    room_.wait_for(lock, std::chrono::milliseconds(2));
  }
  // Closing wins over room: a frame is refused once closed, even if space has just appeared.
  if (closed_) return false;
  frames_.push_back(std::move(frame));
  return true;
}

bool FrameQueue::waitUntilEmpty(const std::function<void()>& whileWaiting) {
  std::unique_lock lock(mutex_);
  while (!closed_ && !frames_.empty()) {
    lock.unlock();
    if (whileWaiting) whileWaiting();
    lock.lock();
    room_.wait_for(lock, std::chrono::milliseconds(2));
  }
  return !closed_;
}

const DecodedFrame* FrameQueue::front() {
  std::lock_guard lock(mutex_);
  return frames_.empty() ? nullptr : &frames_.front();
}

std::optional<DecodedFrame> FrameQueue::pop() {
  std::lock_guard lock(mutex_);
  if (frames_.empty()) return std::nullopt;
  DecodedFrame frame = std::move(frames_.front());
  frames_.pop_front();
  room_.notify_all();
  return frame;
}

void FrameQueue::dropMovie(std::uint64_t movie) {
  std::lock_guard lock(mutex_);
  // Frames of every earlier movie go too, not only those of `movie` itself.
  std::erase_if(frames_, [movie](const DecodedFrame& frame) { return frame.movie <= movie; });
  room_.notify_all();
}

void FrameQueue::close() {
  std::lock_guard lock(mutex_);
  closed_ = true;
  room_.notify_all();
}

bool FrameQueue::closed() {
  std::lock_guard lock(mutex_);
  return closed_;
}

QImage FrameQueue::picture(int width, int height) {
  {
    std::lock_guard lock(mutex_);
    // A spare picture of another size is discarded rather than put back.
    while (!spare_.empty()) {
      QImage spare = std::move(spare_.back());
      spare_.pop_back();
      if (spare.width() == width && spare.height() == height) return spare;
    }
  }
  return QImage(width, height, QImage::Format_RGB32);
}

void FrameQueue::recycle(QImage picture) {
  if (picture.isNull()) return;
  std::lock_guard lock(mutex_);
  // More than the queue's frames and the one on show never wait here.
  if (spare_.size() < kCapacity + 1) spare_.push_back(std::move(picture));
}

}  // namespace zet::play
