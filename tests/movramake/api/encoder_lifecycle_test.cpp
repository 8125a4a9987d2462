// The encoder through its exported interface: creation and its refusals,
// the temporary file and the rename at close, stop requests, failures and
// the threading of the analysis passes.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "movramake.h"
#include "movramake/api/tuning.h"
#include "tests/support/temp_dir.h"
#include "tests/movramake/test_movie.h"

namespace {

// make() passes kWidth * 4 as the row stride, four bytes per pixel.
constexpr std::uint32_t kWidth = 48, kHeight = 32;

// One call of the status callback; statusFrame is read from the handle only for kind 1 reports and
// stays 0 otherwise.
struct Report {
  std::uint32_t kind;
  std::string text;
  std::int32_t statusFrame;
};

struct StatusLog {
  std::vector<Report> reports;
  int stopAtFrame = -1;  // answer non-zero to this frame's "Compressing"
};
// A global because the callback is a plain function; SetUp points it at the current fixture's log.
StatusLog* statusLog = nullptr;

// Kind 1 reports are progress steps whose subject is the encoder handle; kind 2 reports are the
// error messages that hasError searches.
int32_t ZET_CALL logStatus(uint32_t kind, void* subject, const char* text) {
  std::int32_t frame = 0;
  if (kind == 1) frame = static_cast<MovraMakeHandle>(subject)->status_frame;
  statusLog->reports.push_back({kind, text, frame});
  // Returns 1 only for the frame-level "Compressing" step of the chosen frame, which asks the
  // encoder to stop.
  return kind == 1 && std::strcmp(text, "Compressing") == 0 && frame == statusLog->stopAtFrame ? 1 : 0;
}

// Reads a 4-byte field of the file in host byte order, used for the header words and the frame
// index.
std::uint32_t wordAt(const std::string& bytes, std::size_t offset) {
  std::uint32_t value = 0;
  std::memcpy(&value, bytes.data() + offset, 4);
  return value;
}

class EncoderLifecycle : public ::testing::Test {
 protected:
  void SetUp() override { statusLog = &log_; }
  // CPU count, tuning and hooks are process-wide settings, so each test restores them for the next
  // one.
  void TearDown() override {
    ZetSetMemory(nullptr, nullptr);
    MovraMakeSetMaxCPUs(1);
    MovraMakeSetTuning(kMovraTuningText);
  }

  // Only the frame count, window and picture code vary between tests; every other argument stays
  // at a set that the encoder accepts.
  MovraMakeHandle make(std::uint32_t frames, std::uint32_t window = 4, std::uint32_t pictureCode = 0) {
    return MovraMake(name_.c_str(), kWidth * 4, kWidth, kHeight, frames, 0, pictureCode, 15, 1, 0, nullptr, window,
                     logStatus);
  }

  void put(MovraMakeHandle handle, std::uint32_t frame) {
    const std::vector<std::uint8_t> picture = movra::testing::scenePicture(kWidth, kHeight, frame);
    // 600 and 1800 are the target and maximum packet sizes, in the same positions as kTarget and
    // kMaximum further down.
    MovraMakePutVideo(handle, 600, 1800, 0, picture.data());
  }

  bool hasError(const std::string& text) const {
    for (const Report& report : log_.reports) {
      if (report.kind == 2 && report.text == text) return true;
    }
    return false;
  }

  bool hasAnyError() const {
    return std::any_of(log_.reports.begin(), log_.reports.end(), [](const Report& r) { return r.kind == 2; });
  }

  std::vector<std::string> progressTexts() const {
    std::vector<std::string> texts;
    for (const Report& report : log_.reports) {
      if (report.kind == 1) texts.push_back(report.text);
    }
    return texts;
  }

  // Declared before name_ because name_'s initializer calls dir_.file, so dir_ must be constructed
  // first.
  zet::testing::TempDir dir_;
  std::string name_ = dir_.file("movie.mvr");
  StatusLog log_;
};

TEST_F(EncoderLifecycle, RefusesArgumentsThatMakeNoFileWithAMessageAndWritesNothing) {
  // Filler length is 252 minus the directory path and its separator, so the full name comes out at
  // exactly 252 characters.
  const std::string tooLong = dir_.file(std::string(252 - dir_.path().string().size() - 1, 'n'));
  ASSERT_EQ(tooLong.size(), 252u);
  EXPECT_EQ(MovraMake(tooLong.c_str(), 4, 8, 8, 1, 0, 0, 15, 1, 0, nullptr, 2, logStatus), nullptr);
  // This and the next three calls each change one argument away from the accepted set of the first
  // call.
  EXPECT_EQ(MovraMake(name_.c_str(), 4, 8, 8, 1, 0, 0, 0, 1, 0, nullptr, 2, logStatus), nullptr);
  EXPECT_EQ(MovraMake(name_.c_str(), 4, 0, 8, 1, 0, 0, 15, 1, 0, nullptr, 2, logStatus), nullptr);
  EXPECT_EQ(MovraMake(name_.c_str(), 4, 8, 8, 0, 0, 0, 15, 1, 0, nullptr, 2, logStatus), nullptr);
  EXPECT_EQ(MovraMake(name_.c_str(), 4, 8, 8, 1, 0, 0, 15, 1, 1, nullptr, 2, logStatus), nullptr);
  // Exactly one error report for each of the five refusals.
  ASSERT_EQ(log_.reports.size(), 5u);
  for (const Report& report : log_.reports) EXPECT_EQ(report.kind, 2u);
  EXPECT_TRUE(std::filesystem::is_empty(dir_.path())) << "no temporary file is left behind";
}

TEST_F(EncoderLifecycle, ReplacesAnExistingDestinationOnlyAtASuccessfulClose) {
  zet::testing::writeFile(name_, "old contents");
  MovraMakeHandle handle = make(3);
  ASSERT_NE(handle, nullptr);
  for (std::uint32_t f = 0; f < 3; ++f) put(handle, f);
  // While encoding, the destination keeps its old contents and output goes to the ".tmp" file
  // beside it.
  EXPECT_EQ(zet::testing::readFile(name_), "old contents");
  EXPECT_TRUE(std::filesystem::exists(name_ + ".tmp"));
  const std::uint64_t size = MovraMakeClose(handle, 0);
  const std::string file = zet::testing::readFile(name_);
  EXPECT_EQ(size, file.size());
  EXPECT_EQ(file.substr(0, 4), "MVRi");
  // The word at byte 4 counts the bytes after the first eight, and the word at byte 8 counts the
  // frames written.
  EXPECT_EQ(wordAt(file, 4), file.size() - 8);
  EXPECT_EQ(wordAt(file, 8), 3u);
  EXPECT_FALSE(std::filesystem::exists(name_ + ".tmp"));
}

TEST_F(EncoderLifecycle, AnAbortDiscardsTheFileKeepsTheDestinationAndReturnsZero) {
  zet::testing::writeFile(name_, "old contents");
  MovraMakeHandle handle = make(5);
  ASSERT_NE(handle, nullptr);
  for (std::uint32_t f = 0; f < 3; ++f) put(handle, f);
  EXPECT_EQ(MovraMakeClose(handle, 1), 0u);
  EXPECT_EQ(zet::testing::readFile(name_), "old contents");
  EXPECT_FALSE(std::filesystem::exists(name_ + ".tmp"));
  EXPECT_EQ(MovraMakeClose(nullptr, 0), 0u);
}

TEST_F(EncoderLifecycle, AStopRequestFinishesTheFrameAndKeepsAValidFile) {
  log_.stopAtFrame = 2;
  MovraMakeHandle handle = make(8, 2);
  ASSERT_NE(handle, nullptr);
  for (std::uint32_t f = 0; f < 8; ++f) put(handle, f);
  // The stop comes at frame 2's "Compressing", yet frame 2 is still finished, giving 3 frames;
  // later puts write nothing.
  EXPECT_EQ(handle->frames_written, 3u);
  EXPECT_GT(MovraMakeClose(handle, 0), 0u);
  const std::string file = zet::testing::readFile(name_);
  EXPECT_EQ(wordAt(file, 8), 3u);
  // The word at byte 16 keeps the announced count of 8 while byte 8 says 3 were written.
  EXPECT_EQ(wordAt(file, 16), 8u);
  // The frame index starts at byte 44, one word per entry; entries 0 to 3 cover the three frames
  // and their end, so entry 4 is untouched.
  EXPECT_EQ(wordAt(file, 44 + 4 * 4), 0u) << "index entries of frames never written stay 0";
}

TEST_F(EncoderLifecycle, ASmallWindowCompressesOneFramePerCallAndTheRestAtTheLastFrame) {
  MovraMakeHandle handle = make(10, 2);
  ASSERT_NE(handle, nullptr);
  for (std::uint32_t f = 0; f < 10; ++f) {
    put(handle, f);
    // With a window of 2, each put leaves the newest frame waiting: after frame 0 none are
    // written, after frame 5 five are, and frame 9, the last, flushes all 10.
    EXPECT_EQ(handle->frames_written, f == 9 ? 10u : f) << "after frame " << f;
  }
  EXPECT_GT(MovraMakeClose(handle, 0), 0u);

  // A one-frame movie's only frame is also its last, so it is written at once.
  MovraMakeHandle single = make(1);
  put(single, 0);
  EXPECT_EQ(single->frames_written, 1u);
  MovraMakeClose(single, 0);
}

TEST_F(EncoderLifecycle, FramesBeyondTheAnnouncedCountAreLeftOutWithoutAWord) {
  MovraMakeHandle handle = make(2);
  for (std::uint32_t f = 0; f < 2; ++f) put(handle, f);
  const std::size_t reportsOfTheMovie = log_.reports.size();
  for (std::uint32_t f = 2; f < 4; ++f) put(handle, f);
  EXPECT_EQ(handle->frames_written, 2u);
  // Puts beyond the announced count produce no report at all.
  EXPECT_EQ(log_.reports.size(), reportsOfTheMovie) << "the status callback is the caller's progress display";
  MovraMakeClose(handle, 0);
  EXPECT_FALSE(hasAnyError());
  EXPECT_EQ(wordAt(zet::testing::readFile(name_), 8), 2u);
}

TEST_F(EncoderLifecycle, ReportsEveryStepOfAFrameInOrder) {
  // Picture code 1000 gives the full fourteen steps with colour and alpha planes; code 100 below
  // gives only the Y-plane steps.
  MovraMakeHandle handle = make(1, 2, 1000);
  put(handle, 0);
  MovraMakeClose(handle, 0);
  const std::vector<std::string> expected = {
      "Compressing",          "Compressing Y plane",          "Compressing Cr plane",
      "Compressing Cb plane", "Compressing alpha plane",      "Compressing Y high-plane",
      "Compressing Cr high-plane", "Compressing alpha high-plane", "Allocating bandwidth",
      "Merging multi-resolution planes", "Encoding Y plane", "Encoding Cr plane",
      "Encoding Cb plane",    "Encoding alpha plane"};
  EXPECT_EQ(progressTexts(), expected);
  EXPECT_EQ(log_.reports[0].statusFrame, 0);
  // Only the frame-level step carries the frame number; its sub-steps report -1.
  EXPECT_EQ(log_.reports[1].statusFrame, -1);

  log_.reports.clear();
  MovraMakeHandle grey = make(1, 2, 100);
  put(grey, 0);
  MovraMakeClose(grey, 0);
  const std::vector<std::string> greyTexts = {"Compressing", "Compressing Y plane", "Compressing Y high-plane",
                                              "Allocating bandwidth", "Merging multi-resolution planes",
                                              "Encoding Y plane"};
  EXPECT_EQ(progressTexts(), greyTexts);
}

TEST_F(EncoderLifecycle, TheOutputIsTheSameForOneTwoAndEightThreads) {
  // Enough blocks in each pass (1200 per luma plane) that the helper threads
  // take a real share of them instead of finding the pass done as they wake.
  constexpr std::uint32_t kSceneWidth = 320, kSceneHeight = 240, kFrames = 8;
  // The text's decisions, and the tuned mode at its fastest, default and
  // most thorough efforts.
  for (const std::uint32_t tuning :
       {std::uint32_t{kMovraTuningText}, kMovraTuningTuned | 1u << kMovraTuningEffortShift,
        std::uint32_t{kMovraTuningTuned}, kMovraTuningTuned | movra::kMaxTuningEffort << kMovraTuningEffortShift}) {
    SCOPED_TRACE(tuning);
    MovraMakeSetTuning(tuning);
    std::vector<std::string> files;
    for (const std::uint32_t threads : {1u, 2u, 8u}) {
      MovraMakeSetMaxCPUs(threads);
      const std::string name = dir_.file(std::to_string(threads) + "-threads.mvr");
      MovraMakeHandle handle = MovraMake(name.c_str(), kSceneWidth * 4, kSceneWidth, kSceneHeight, kFrames, 0, 0,
                                         15, 1, 0, nullptr, 3, logStatus);
      ASSERT_NE(handle, nullptr) << threads << " threads";
      for (std::uint32_t f = 0; f < kFrames; ++f) {
        const std::vector<std::uint8_t> picture = movra::testing::scenePicture(kSceneWidth, kSceneHeight, f);
        MovraMakePutVideo(handle, 8000, 24000, 0, picture.data());
      }
      EXPECT_EQ(handle->frames_written, kFrames) << threads << " threads";
      EXPECT_EQ(handle->failed, 0u) << threads << " threads";
      const std::uint64_t size = MovraMakeClose(handle, 0);
      files.push_back(zet::testing::readFile(name));
      ASSERT_GT(size, 0u) << threads << " threads";
      ASSERT_EQ(size, files.back().size()) << threads << " threads";
    }
    // Each file must be byte-identical to the single-thread one for the same tuning.
    EXPECT_TRUE(files[0] == files[1]) << "2 threads differ from 1";
    EXPECT_TRUE(files[0] == files[2]) << "8 threads differ from 1";
  }
  EXPECT_FALSE(hasAnyError());
}

TEST_F(EncoderLifecycle, PacketsStayWithinTheirMaximumAndTheMovieWithinAFewPerCentOfItsTargets) {
  constexpr std::uint32_t kFrames = 60, kTarget = 700, kMaximum = 1400;
  MovraMakeHandle handle = make(kFrames, 8);
  for (std::uint32_t f = 0; f < kFrames; ++f) {
    const std::vector<std::uint8_t> picture = movra::testing::scenePicture(kWidth, kHeight, f);
    MovraMakePutVideo(handle, kTarget, kMaximum, 0, picture.data());
  }
  MovraMakeClose(handle, 0);
  const std::string file = zet::testing::readFile(name_);
  // The low bit of each index entry is cleared before it is used as an offset; entry 0 gives where
  // the first packet starts.
  const std::uint32_t first = wordAt(file, 44) & ~1u;
  for (std::uint32_t f = 0; f < kFrames; ++f) {
    // A packet's size is the gap between its index entry and the next one.
    const std::uint32_t size = (wordAt(file, 44 + 4 * (f + 1)) & ~1u) - (wordAt(file, 44 + 4 * f) & ~1u);
    EXPECT_LE(size, kMaximum) << "frame " << f;
  }
  const double packets = static_cast<double>(file.size() - first);
  // Relative error against 60 × 700 = 42000 bytes; 43050 bytes of packets, for example, gives
  // +0.025, i.e. +2.5%.
  const double deviation = packets / (kFrames * kTarget) - 1;
  std::printf("packets %.0f bytes against %u targeted: %+.2f%%\n", packets, kFrames * kTarget, 100 * deviation);
  EXPECT_LT(std::abs(deviation), 0.05);
}

TEST_F(EncoderLifecycle, SetMaxCPUsSetsOneToThirtyTwoAndReturnsThePreviousCount) {
  // 0 reads the count without changing it.
  const std::uint32_t start = MovraMakeSetMaxCPUs(0);
  EXPECT_GE(start, 1u);
  EXPECT_EQ(MovraMakeSetMaxCPUs(3), start);
  // 33 is outside 1 to 32 and is ignored, as the following 0 still returns 3.
  EXPECT_EQ(MovraMakeSetMaxCPUs(33), 3u);
  EXPECT_EQ(MovraMakeSetMaxCPUs(0), 3u);
  EXPECT_EQ(MovraMakeSetMaxCPUs(32), 3u);
  EXPECT_EQ(MovraMakeSetMaxCPUs(1), 32u);
}

TEST_F(EncoderLifecycle, SetTuningKeepsKnownModesClampsTheEffortAndReturnsThePreviousSetting) {
  const std::uint32_t start = MovraMakeSetTuning(kMovraTuningText);
  EXPECT_EQ(start, std::uint32_t{kMovraTuningText});
  const std::uint32_t tunedAtTwo = kMovraTuningTuned | 2u << kMovraTuningEffortShift;
  EXPECT_EQ(MovraMakeSetTuning(tunedAtTwo), std::uint32_t{kMovraTuningText});
  // An unknown mode changes nothing; bits above the effort are dropped.
  EXPECT_EQ(MovraMakeSetTuning(7), tunedAtTwo);
  // The stray high bits are dropped, so this stores the tuned mode with effort 0, which the next
  // call returns.
  EXPECT_EQ(MovraMakeSetTuning(kMovraTuningTuned | 0xFFFF0000u), tunedAtTwo);
  // An effort of 0xFF is clamped to kMaxTuningEffort, as the following call returns.
  EXPECT_EQ(MovraMakeSetTuning(kMovraTuningTuned | 0xFFu << kMovraTuningEffortShift),
            std::uint32_t{kMovraTuningTuned});
  EXPECT_EQ(MovraMakeSetTuning(kMovraTuningText),
            kMovraTuningTuned | movra::kMaxTuningEffort << kMovraTuningEffortShift);
}

TEST_F(EncoderLifecycle, AFlushFromAnotherThreadMakesTheGrowingFilePlayable) {
  MovraMakeHandle handle = make(6, 2);
  for (std::uint32_t f = 0; f < 4; ++f) put(handle, f);
  // Four puts with a window of 2 leave three frames written and one waiting.
  ASSERT_EQ(handle->frames_written, 3u);
  int32_t flushed = 0;
  // The flush runs on a different thread from the one that made the puts.
  std::thread([&] { flushed = MovraMakeFlush(handle); }).join();
  EXPECT_EQ(flushed, 1);
  const std::string copy = zet::testing::readFile(name_ + ".tmp");
  EXPECT_EQ(wordAt(copy, 8), 3u);
  EXPECT_EQ(wordAt(copy, 4), copy.size() - 8);
  // After a flush, the entry following the last written frame holds the end of the file.
  EXPECT_EQ(wordAt(copy, 44 + 4 * 3), copy.size()) << "the entry after the last frame is its end";
  EXPECT_EQ(MovraMakeFlush(nullptr), 0);
  MovraMakeClose(handle, 1);
}

TEST_F(EncoderLifecycle, ADestinationThatCannotBeReplacedKeepsTheNewFileUnderItsTemporaryName) {
  // A non-empty directory at the destination makes the rename at close fail.
  std::filesystem::create_directories(name_ + "/inside");
  MovraMakeHandle handle = make(1);
  put(handle, 0);
  EXPECT_GT(MovraMakeClose(handle, 0), 0u);
  const std::string expected = "Movra couldn't overwrite, '" + name_ + "', so the new Movra file is called: '" +
                               name_ + ".tmp'.";
  // The message gives both the destination and the temporary name, and the new file stays at the
  // temporary name.
  EXPECT_TRUE(hasError(expected));
  EXPECT_TRUE(std::filesystem::exists(name_ + ".tmp"));
  EXPECT_TRUE(std::filesystem::is_directory(name_ + "/inside"));
}

// Memory hooks that fail every allocation after the first `allowed` ones.
std::atomic<int> allocationsLeft{0};
void* ZET_CALL rationedAllocate(uint32_t bytes) {
  // fetch_sub returns the value before the decrement, so a count of n lets exactly n allocations
  // through.
  if (allocationsLeft.fetch_sub(1) <= 0) return ZET_MEMORY_FAIL;
  return std::malloc(bytes);
}
void ZET_CALL releaseRationed(void* block) { std::free(block); }

TEST_F(EncoderLifecycle, RunningOutOfMemoryForTheHandleReportsItAndLeavesNothing) {
  allocationsLeft = 1;  // the file record, then not the handle
  ZetSetMemory(rationedAllocate, releaseRationed);
  EXPECT_EQ(make(3), nullptr);
  EXPECT_TRUE(hasError("Out of memory!"));
  // No temporary file is left behind after the failure.
  EXPECT_TRUE(std::filesystem::is_empty(dir_.path()));
}

TEST_F(EncoderLifecycle, RunningOutOfMemoryDuringAFrameFailsTheEncodeAndKeepsTheDestination) {
  zet::testing::writeFile(name_, "old contents");
  // The handle, the file record and its buffer, then one frame's work.
  allocationsLeft = 4;
  ZetSetMemory(rationedAllocate, releaseRationed);
  MovraMakeHandle handle = make(4, 2);
  ASSERT_NE(handle, nullptr);
  for (std::uint32_t f = 0; f < 4; ++f) put(handle, f);
  // The out-of-memory error sets failed to 1, after which close discards the file and returns 0.
  EXPECT_EQ(handle->failed, 1u);
  EXPECT_TRUE(hasError("Out of memory!"));
  EXPECT_EQ(MovraMakeClose(handle, 0), 0u);
  EXPECT_EQ(zet::testing::readFile(name_), "old contents");
  EXPECT_FALSE(std::filesystem::exists(name_ + ".tmp"));
}

TEST_F(EncoderLifecycle, AShortWriteFailsTheEncodeAndKeepsTheDestination) {
  zet::testing::writeFile(name_, "old contents");
  // Forked so that the file-size limit and the ignored signal apply only to the child.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // A file-size limit stands for a full drive: writes past it come back short.
    signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{3000, 3000};
    setrlimit(RLIMIT_FSIZE, &limit);
    MovraMakeHandle handle = make(40, 2);
    // Exit codes 10 and 11 tell the two kinds of failure apart from success.
    if (!handle) _exit(10);
    // The file's buffer holds everything until a flush pushes it out.
    for (std::uint32_t f = 0; f < 20; ++f) put(handle, f);
    MovraMakeFlush(handle);
    for (std::uint32_t f = 20; f < 40; ++f) put(handle, f);
    const bool failed = handle->failed == 1;
    const bool discarded = MovraMakeClose(handle, 0) == 0;
    _exit(failed && discarded && hasError("Movra couldn't write the whole file (the drive may be full).") ? 0 : 11);
  }
  int status = 0;
  waitpid(child, &status, 0);
  // The child must exit normally rather than be killed by a signal, so its exit code is
  // meaningful.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(zet::testing::readFile(name_), "old contents");
  EXPECT_FALSE(std::filesystem::exists(name_ + ".tmp"));
}

}  // namespace
