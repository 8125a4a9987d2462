// The decoding thread's work: each movie of the list in turn, its pictures
// decoded and converted into the frame queue, its sound decoded packet by
// packet into the movie's clock.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

#include "sound_output/sound_output.h"
#include "tools/movraplay/frame_queue.h"
#include "tools/movraplay/player_plan.h"

namespace zet::play {

using SoundOutputFactory = std::function<std::unique_ptr<sound::SoundOutput>()>;

class MovieDecoder {
 public:
  // `sound` makes one output per movie with sound; null plays silently.
  MovieDecoder(const PlayerPlan& plan, FrameQueue& queue, SoundOutputFactory sound);

  // Runs until the list has been played plan.passes times or the queue closes.
  void run();
  // Ends the movie being decoded (the window skipped it).
  void skip(std::uint64_t movie) { skipped_ = movie + 1; }

 private:
  // False once the queue has closed.
  bool playMovie(const PlayedMovie& movie, std::uint64_t serial);

  const PlayerPlan& plan_;
  FrameQueue& queue_;
  SoundOutputFactory sound_;
  bool warned_no_device_ = false;
  std::atomic<std::uint64_t> skipped_{0};  // movies below this are skipped
};

}  // namespace zet::play
