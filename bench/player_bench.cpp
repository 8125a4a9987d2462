// player-bench: how fast the player shows a 1280x720 movie offscreen (decode,
// conversion, painting) on its one decoding thread, its sound going into a
// simulated output that plays at once, so nothing waits for a clock. The
// movie is made first by movra-compress from generated pictures and sound.
#include <QApplication>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "sound_output/simulated_sound_output.h"
#include "tests/support/media_fixtures.h"
#include "tools/movraplay/player_plan.h"
#include "tools/movraplay/player_session.h"

namespace {

constexpr int kFrames = 120;  // two seconds at 60 frames per second

struct Run {
  std::size_t shown = 0;
  double seconds = 0;
  double cpuSeconds = 0;  // of the whole process: decoding and window threads
};

double processCpuSeconds() {
  timespec time{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &time);
  return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_nsec) / 1e9;
}

Run playOnce(const std::string& movie, const std::string& switches, bool withSound) {
  const std::vector<std::string> arguments{movie, switches};
  auto planned = zet::play::planPlayer(arguments, "");
  const zet::play::PlayerPlan& plan = std::get<zet::play::PlayerPlan>(planned);
  Run run;
  zet::play::PlayerHooks hooks;
  if (withSound) hooks.sound = [] { return std::make_unique<zet::sound::SimulatedSoundOutput>(0.0); };
  hooks.shown = [&run](const zet::play::ShownFrame&) { ++run.shown; };
  const auto start = std::chrono::steady_clock::now();
  const double cpuStart = processCpuSeconds();
  std::ostringstream summary;
  zet::play::playMovies(plan, hooks, summary);
  run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  run.cpuSeconds = processCpuSeconds() - cpuStart;
  return run;
}

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication application(argc, argv);
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "player-bench";
  std::filesystem::create_directories(folder);
  const std::string pictures = (folder / "clip.y4m").string();
  const std::string sound = (folder / "clip.wav").string();
  const std::string movie = (folder / "clip.mvr").string();
  // The movie is kept for the next run: making it is the slow part.
  if (!std::filesystem::exists(movie)) {
    zet::testing::writeY4m(pictures, 1280, 720, kFrames, "420jpeg", "60:1");
    zet::testing::writeWav(sound, 44100, 2, 16, kFrames / 60.0);
    const std::string compress = std::string(MOVRA_COMPRESS_PATH) + " " + pictures + " " + movie + " --wav " +
                                 sound + " --data-rate 4000000 --quiet";
    const int made = std::system(compress.c_str());
    std::filesystem::remove(pictures);
    std::filesystem::remove(sound);
    if (made != 0) {
      std::filesystem::remove(movie);
      std::fprintf(stderr, "player-bench: movra-compress failed\n");
      return 1;
    }
  }

  std::printf("1280x720, %d frames, one decoding thread, offscreen\n", kFrames);
  const struct {
    const char* what;
    const char* switches;
    bool sound;
  } runs[] = {
      {"every frame with its sound (/n)", "/n", true},
      {"as fast as possible without sound (/f)", "/f", false},
  };
  for (const auto& run : runs) {
    playOnce(movie, run.switches, run.sound);  // warms the file cache
    const Run measured = playOnce(movie, run.switches, run.sound);
    // Frames per CPU second tells what the player needs on a busy machine too.
    const auto shown = static_cast<double>(measured.shown);
    std::printf("%-40s %4zu frames shown, %6.1f frames per second, %6.1f per CPU second\n", run.what,
                measured.shown, shown / measured.seconds, shown / measured.cpuSeconds);
  }
  return 0;
}
