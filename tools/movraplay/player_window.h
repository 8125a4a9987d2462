// The player's window: takes each picture from the frame queue when the
// movie's clock reaches it, skips the ones that are late, paints, and turns
// Space, period, Escape and focus into pause, skip and stop.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include <QImage>
#include <QTimer>
#include <QWidget>

#include "tools/movraplay/frame_queue.h"
#include "tools/movraplay/player_plan.h"

namespace zet::play {

class MovieDecoder;

// A picture as it went on screen: for tests of the timing.
struct ShownFrame {
  std::uint64_t movie = 0;
  std::uint32_t index = 0;
  double clock = 0;  // the movie's clock when it was painted
  double due = 0;
  QImage picture;
};

class PlayerWindow : public QWidget {
 public:
  PlayerWindow(const PlayerPlan& plan, FrameQueue& queue, MovieDecoder& decoder,
               std::function<void(const ShownFrame&)> onShown);

  // The movies played so far, in order.
  const std::vector<std::shared_ptr<MovieReport>>& reports() const { return reports_; }
  // Called once, when the list has ended or the user stopped.
  void onFinished(std::function<void()> finished) { finished_ = std::move(finished); }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void tick();
  // Takes frames from the queue until one must wait; the milliseconds to wait.
  int takeDueFrames();
  void startMovie(const DecodedFrame& frame);
  void endMovie();
  void showFrame(DecodedFrame& frame, double clock);
  void fitWindow(const QImage& picture);
  void setPaused(bool paused);
  void stop();
  void updateCaption();

  const PlayerPlan& plan_;
  FrameQueue& queue_;
  MovieDecoder& decoder_;
  std::function<void(const ShownFrame&)> on_shown_;
  std::function<void()> finished_;
  QTimer timer_;

  QImage picture_;
  std::uint64_t movie_ = 0;
  bool in_movie_ = false;
  bool window_fitted_ = false;
  std::uint64_t skip_below_ = 0;  // frames of movies below this are dropped
  std::shared_ptr<MovieClock> clock_;
  std::shared_ptr<MovieReport> report_;
  std::chrono::steady_clock::time_point movie_start_;
  std::vector<std::shared_ptr<MovieReport>> reports_;
  bool paused_ = false;
  bool paused_by_focus_ = false;
  bool was_active_ = false;
  bool done_ = false;
};

}  // namespace zet::play
