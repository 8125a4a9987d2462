// The player offscreen on a two-second clip made here, with the simulated
// sound output as its clock: when pictures are shown, how the keys and
// switches steer play, and damaged or foreign files.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QTimer>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "sound_output/simulated_sound_output.h"
#include "tests/support/media_fixtures.h"
#include "tests/support/temp_dir.h"
#include "tests/support/tool_run.h"
#include "tools/movraplay/player_plan.h"
#include "tools/movraplay/player_session.h"
#include "zetutil/movra/reader/movra_reader.h"

namespace zet::play {
namespace {

// kPeriod is one frame at the 25:1 rate given to writeY4m.
constexpr int kFrames = 50;  // two seconds at 25 frames per second
constexpr double kPeriod = 1.0 / 25;

// Qt requires argc and argv to stay valid for the QApplication's whole life, so they are globals,
// not locals of SetUp.
int applicationArgc = 1;
char applicationName[] = "movraplay_playback_test";
char* applicationArgv[] = {applicationName, nullptr};
QApplication* application = nullptr;  // never destroyed: Qt 6.4 takes its devices down at exit

class QtApplicationEnvironment : public ::testing::Environment {
 public:
  // The platform must be set before the QApplication is built, which happens once per process
  // before any test; the null check stops a second instance when the environment is set up again.
  void SetUp() override {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    if (!application) application = new QApplication(applicationArgc, applicationArgv);
  }
};
// The registration runs at static initialisation, and gtest takes ownership of the environment;
// the pointer itself is never read.
const ::testing::Environment* const kQtApplication =
    ::testing::AddGlobalTestEnvironment(new QtApplicationEnvironment);

std::vector<std::string> words(const std::string& line) {
  std::vector<std::string> result;
  std::istringstream in(line);
  for (std::string word; in >> word;) result.push_back(word);
  return result;
}

// Each movie's output is the same simulated one, so the test sees every open
// and every frame written after the player has let go of its outputs.
class SharedOutput final : public sound::SoundOutput {
 public:
  // hooks.sound makes a new wrapper for each movie, all around one simulated device, so
  // openedRates and framesWritten add up over a whole run.
  explicit SharedOutput(std::shared_ptr<sound::SimulatedSoundOutput> output) : output_(std::move(output)) {}
  bool open(std::uint32_t rate, std::uint32_t channels) override { return output_->open(rate, channels); }
  std::uint32_t write(const std::int16_t* samples, std::uint32_t frames) override {
    return output_->write(samples, frames);
  }
  std::uint64_t framesPlayed() override { return output_->framesPlayed(); }
  void pause(bool paused) override { output_->pause(paused); }
  void close() override { output_->close(); }

 private:
  std::shared_ptr<sound::SimulatedSoundOutput> output_;
};

// status starts at -1 so a run that never finished is visible; each Played makes its own simulated
// device, so runs share no sound state.
struct Played {
  int status = -1;
  std::vector<ShownFrame> shown;
  std::string summary;
  double seconds = 0;
  std::shared_ptr<sound::SimulatedSoundOutput> sound = std::make_shared<sound::SimulatedSoundOutput>();
};

class PlayerPlaybackTest : public ::testing::Test {
 protected:
  // The clip is 64x48, 50 frames at 25:1 with a two-second 22050 Hz mono track; "--key 10" places
  // a key frame every 10 frames, which the damaged-frame test relies on. A failed ASSERT here only
  // leaves SetUpTestSuite early.
  static void SetUpTestSuite() {
    dir_ = new testing::TempDir();
    const std::string pictures = dir_->file("clip.y4m");
    const std::string sound = dir_->file("clip.wav");
    testing::writeY4m(pictures, 64, 48, kFrames, "420jpeg", "25:1");
    testing::writeWav(sound, 22050, 1, 16, 2.0);
    const testing::ToolRun made = testing::runTool(
        MOVRA_COMPRESS_PATH, pictures + " " + clip() + " --wav " + sound + " --key 10 --quiet", *dir_);
    ASSERT_EQ(made.status, 0) << made.err;
  }
  static void TearDownTestSuite() {
    delete dir_;
    dir_ = nullptr;
  }
  static std::string clip() { return dir_->file("clip.mvr"); }

  // Plays `line` (after the names) with a simulated output playing at real
  // speed; `started` runs once the window is up.
  Played play(const std::vector<std::string>& names, const std::string& line,
              const std::function<void(PlayerWindow&, Played&)>& started = nullptr) {
    // Names go first and unsplit, so blanks in them survive; only the switch line is split into
    // words.
    std::vector<std::string> arguments = names;
    for (const std::string& word : words(line)) arguments.push_back(word);
    // The stored quick-play switches are read on every run, so a test that points ZET_WIN_INI at
    // its own file must unset it afterwards.
    auto planned = planPlayer(arguments, storedQuickPlaySwitches());
    if (const auto* error = std::get_if<std::string>(&planned)) ADD_FAILURE() << *error;
    const PlayerPlan plan = std::get<PlayerPlan>(planned);
    Played played;
    PlayerHooks hooks;
    // The hooks capture played by reference; it lives until play returns, after playMovies has
    // finished with them.
    hooks.sound = [&played] { return std::make_unique<SharedOutput>(played.sound); };
    hooks.shown = [&played](const ShownFrame& frame) { played.shown.push_back(frame); };
    if (started) hooks.started = [&](PlayerWindow& window) { started(window, played); };
    std::ostringstream summary;
    // Wall time around playMovies, measured on the steady clock, is what the timing tests compare
    // with.
    const auto start = std::chrono::steady_clock::now();
    played.status = playMovies(plan, hooks, summary);
    played.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    played.summary = summary.str();
    return played;
  }

  static testing::TempDir* dir_;
};

testing::TempDir* PlayerPlaybackTest::dir_ = nullptr;

// With the window as the timer's context, Qt drops the call if the window is destroyed first, so
// the captured reference is never used after that.
void pressLater(PlayerWindow& window, int key, int afterMs) {
  QTimer::singleShot(afterMs, &window, [&window, key] {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(&window, &press);
  });
}

// With the default sound pace, every shown frame must come at or after its due time and less than
// 0.04 s after it; 45 of 50 frames and 41895 sound frames (22050 x 19 / 10) are the floors
// allowed.
TEST_F(PlayerPlaybackTest, PicturesFollowTheSoundClockNeverEarlyAndAtMostOneFrameLate) {
  const Played played = play({clip()}, "/s");
  ASSERT_EQ(played.status, 0);
  ASSERT_GE(played.shown.size(), static_cast<std::size_t>(kFrames * 9 / 10));
  for (const ShownFrame& frame : played.shown) {
    EXPECT_GE(frame.clock, frame.due) << "frame " << frame.index << " shown early";
    EXPECT_LT(frame.clock - frame.due, kPeriod) << "frame " << frame.index << " drifted";
  }
  EXPECT_NEAR(played.seconds, 2.0, 0.5);
  EXPECT_EQ(played.sound->openedRates(), std::vector<std::uint32_t>{22050});
  EXPECT_GE(played.sound->framesWritten(), 22050u * 19 / 10);
  EXPECT_NE(played.summary.find(" frames shown, "), std::string::npos) << played.summary;
}

// /f with no rate shows all 50 frames at decoding speed and never opens the sound device.
TEST_F(PlayerPlaybackTest, RateAloneShowsEveryFrameAsFastAsTheyDecodeWithoutSound) {
  const Played played = play({clip()}, "/f");
  EXPECT_EQ(played.status, 0);
  EXPECT_EQ(played.shown.size(), static_cast<std::size_t>(kFrames));
  EXPECT_LT(played.seconds, 1.5);
  EXPECT_TRUE(played.sound->openedRates().empty());
}

// At 50 frames per second the 50 frames take about one second, and frame i is due at exactly i /
// 50 seconds.
TEST_F(PlayerPlaybackTest, AFixedRateIsKeptByTheSteadyClock) {
  const Played played = play({clip()}, "/f50");
  EXPECT_NEAR(played.seconds, 1.0, 0.3);
  for (const ShownFrame& frame : played.shown) EXPECT_NEAR(frame.due, frame.index / 50.0, 1e-9);
}

// The movie index keeps counting through repeated passes, so the second pass of a one-file list is
// movie 1.
TEST_F(PlayerPlaybackTest, LoopTwicePlaysTheListTwice) {
  const Played played = play({clip()}, "/l2 /f");
  ASSERT_EQ(played.shown.size(), static_cast<std::size_t>(2 * kFrames));
  EXPECT_EQ(played.shown.front().movie, 0u);
  EXPECT_EQ(played.shown.back().movie, 1u);
}

// At /f50 a key press at 300 ms falls near frame 15, so a stop shows fewer than 50 frames; /u4
// makes Escape do nothing and /u2 does the same for the period key.
TEST_F(PlayerPlaybackTest, EscapeStopsUnlessDisabledAndPeriodSkipsToTheNextFile) {
  const struct {
    const char* line;
    int key;
    bool playsOn;
  } cases[] = {
      {"", Qt::Key_Escape, false},
      {"/u4", Qt::Key_Escape, true},
      {"/u2", Qt::Key_Period, true},
  };
  for (const auto& c : cases) {
    const Played played = play({clip()}, std::string(c.line) + " /f50", [&c](PlayerWindow& window, Played&) {
      pressLater(window, c.key, 300);
    });
    EXPECT_EQ(played.status, 0);
    EXPECT_EQ(played.shown.size() == static_cast<std::size_t>(kFrames), c.playsOn) << c.line;
  }
  // A skip from the first of two clips ends with frames from movie 1 but fewer than 100 frames in
  // all.
  const Played skipped = play({clip(), clip()}, "/f50", [](PlayerWindow& window, Played&) {
    pressLater(window, Qt::Key_Period, 300);
  });
  ASSERT_FALSE(skipped.shown.empty());
  EXPECT_EQ(skipped.shown.back().movie, 1u);
  EXPECT_LT(skipped.shown.size(), static_cast<std::size_t>(2 * kFrames));
}

// Pausing from 500 ms to 1300 ms adds 0.8 s to the two-second clip, giving 2.8 s; with /u1 both
// presses are ignored, the run takes 2.0 s, and no frame comes early across the pause.
TEST_F(PlayerPlaybackTest, SpacePausesTheSoundClockUnlessDisabled) {
  for (const char* line : {"", "/u1"}) {
    const Played played = play({clip()}, line, [](PlayerWindow& window, Played&) {
      pressLater(window, Qt::Key_Space, 500);
      pressLater(window, Qt::Key_Space, 1300);
    });
    const bool pauses = std::string(line).empty();
    EXPECT_NEAR(played.seconds, pauses ? 2.8 : 2.0, 0.4) << line;
    for (const ShownFrame& frame : played.shown) EXPECT_GE(frame.clock, frame.due) << line;
  }
}

// The stored "/l2 /f" is read only because of "/!", and gives two fast passes, 100 frames.
TEST_F(PlayerPlaybackTest, QuickPlayTakesTheStoredSwitches) {
  const std::string ini = dir_->file("win.ini");
  std::ofstream(ini) << "[Zet Video Tools]\nMovraQuickPlay=/l2 /f\n";
  // Unset right after the run so later tests do not read this file.
  setenv("ZET_WIN_INI", ini.c_str(), 1);
  const Played played = play({clip()}, "/!");
  unsetenv("ZET_WIN_INI");
  EXPECT_EQ(played.shown.size(), static_cast<std::size_t>(2 * kFrames));
}

// The sound clock stops advancing at 500 ms; the run must still finish within 3 s and show at
// least 45 frames.
TEST_F(PlayerPlaybackTest, AStalledSoundDeviceHandsTheClockToTheSteadyClock) {
  const Played played = play({clip()}, "", [](PlayerWindow& window, Played& state) {
    QTimer::singleShot(500, &window, [&state] {
      state.sound->stall(true);
    });
  });
  EXPECT_EQ(played.status, 0);
  EXPECT_LT(played.seconds, 3.0);
  EXPECT_GE(played.shown.size(), static_cast<std::size_t>(kFrames * 9 / 10));
}

TEST_F(PlayerPlaybackTest, AFileCutShortWhilePlayingEndsItsPlayAndAForeignFileFailsWhileTheOthersPlay) {
  const std::string whole = testing::readFile(clip());
  const std::string cut = dir_->file("cut.mvr");
  // A byte-for-byte copy, so the clip used by other tests is never cut.
  std::ofstream(cut, std::ios::binary) << whole;
  const std::string foreign = dir_->file("foreign.mvr");
  std::ofstream(foreign) << "not a movie at all, just some words in a file\n";

  // A small read-ahead ring, so that the later packets come from the file
  // after it has lost its second half.
  const Played played = play({cut, foreign, clip()}, "/f50 /e8192 /s", [&](PlayerWindow& window, Played&) {
    // At 200 ms the copy is cut to half its length while it plays.
    QTimer::singleShot(200, &window, [&] { std::filesystem::resize_file(cut, whole.size() / 2); });
  });
  // One failed movie makes the status 1 even though the others play.
  EXPECT_EQ(played.status, 1);
  EXPECT_NE(played.summary.find("cut.mvr: "), std::string::npos) << played.summary;
  EXPECT_NE(played.summary.find("the file ends early"), std::string::npos) << played.summary;
  EXPECT_NE(played.summary.find("foreign.mvr: Not a Movra file."), std::string::npos) << played.summary;
  ASSERT_FALSE(played.shown.empty());
  EXPECT_EQ(played.shown.front().movie, 0u);
  // Movie 2 is the third name: the foreign file still takes index 1 though it shows nothing, and
  // the clip plays to its last frame, 49.
  EXPECT_EQ(played.shown.back().movie, 2u);
  EXPECT_EQ(played.shown.back().index, static_cast<std::uint32_t>(kFrames - 1));
}

TEST_F(PlayerPlaybackTest, ADamagedFrameKeepsTheLastGoodPictureUntilTheNextKeyFrame) {
  std::string bytes = testing::readFile(clip());
  MovraReader* reader = MovraReaderOpen(clip().c_str(), 0);
  ASSERT_NE(reader, nullptr);
  // Frame 13 (index 12) of a clip with a key frame every 10: its packet
  // becomes noise, frames up to index 19 build on it, index 20 is a key.
  const std::uint32_t start = reader->frame_offsets[12] & ~1u;
  const std::uint32_t end = reader->frame_offsets[13] & ~1u;
  // The low bit of an offset marks a key frame, which is why it is masked off above to get byte
  // positions.
  ASSERT_NE(reader->frame_offsets[20] & 1u, 0u);
  MovraReaderClose(reader);
  // Only frame 12's packet bytes are overwritten; the rest of the file stays valid.
  for (std::uint32_t i = start; i < end; ++i) bytes[i] = static_cast<char>(0xFF);
  const std::string damaged = dir_->file("damaged.mvr");
  std::ofstream(damaged, std::ios::binary) << bytes;

  Played played = play({damaged}, "/f /s");
  EXPECT_EQ(played.status, 0);
  ASSERT_EQ(played.shown.size(), static_cast<std::size_t>(kFrames));
  // The damaged frame must be counted, so the summary must not report zero damaged.
  EXPECT_EQ(played.summary.find(" 0 damaged"), std::string::npos) << played.summary;
  const QImage& lastGood = played.shown[11].picture;
  for (std::size_t i = 12; i < 20; ++i) EXPECT_EQ(played.shown[i].picture, lastGood) << i;
  EXPECT_NE(played.shown[20].picture, lastGood);
  // Frames 10 and 11 differ, so the equal pictures above come from holding the last good frame,
  // not from a still clip.
  EXPECT_NE(played.shown[11].picture, played.shown[10].picture);
}

TEST_F(PlayerPlaybackTest, TheProgramGivesTheSameHelpForEachSpellingAndNamesWhatItDoesNotKnow) {
  const std::string program = "QT_QPA_PLATFORM=offscreen " + std::string(MOVRAPLAY_PATH);
  const testing::ToolRun help = testing::runTool(program, "--help", *dir_);
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("Exit status: 0 "), std::string::npos) << help.out;
  EXPECT_NE(help.out.find("Accepted without effect: /k"), std::string::npos) << help.out;
  // "/?" is quoted so it reaches the program as typed; each spelling must print exactly the same
  // help.
  for (const char* spelling : {"-h", "'/?' /#77"}) {
    const testing::ToolRun again = testing::runTool(program, spelling, *dir_);
    EXPECT_EQ(again.status, 0) << spelling;
    EXPECT_EQ(again.out, help.out) << spelling;
  }
  // Every refusal, whether an unknown long option or an unknown slash switch, exits with 2.
  for (const char* wrong : {"--no-such-option", "a.mvr /v", "a.mvr /y"}) {
    const testing::ToolRun refused = testing::runTool(program, wrong, *dir_);
    EXPECT_EQ(refused.status, 2) << wrong;
  }
  EXPECT_NE(testing::runTool(program, "--no-such-option", *dir_).err.find("--no-such-option"), std::string::npos);
}

TEST_F(PlayerPlaybackTest, TheProgramRefusesAForeignFileAndAMissingDisplay) {
  const std::string foreign = dir_->file("foreign.txt");
  std::ofstream(foreign) << "plain text\n";
  const testing::ToolRun refused =
      testing::runTool("QT_QPA_PLATFORM=offscreen " + std::string(MOVRAPLAY_PATH), foreign, *dir_);
  EXPECT_EQ(refused.status, 1);
  EXPECT_NE(refused.err.find("foreign.txt"), std::string::npos) << refused.err;

  const testing::ToolRun noDisplay = testing::runTool(
      "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM " + std::string(MOVRAPLAY_PATH), clip(), *dir_);
  EXPECT_EQ(noDisplay.status, 1);
  // The failure must be reported as a single line on standard error.
  EXPECT_EQ(std::count(noDisplay.err.begin(), noDisplay.err.end(), '\n'), 1) << noDisplay.err;
}

}  // namespace
}  // namespace zet::play
