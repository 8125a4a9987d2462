// Writers of one destination through the exported interface: a second
// writer, in this process or another, is refused with the system's message
// and never touches the first one's file; a temporary file left by a killed
// writer is replaced; a destination that is a symbolic link stays one.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "movramake.h"
#include "tests/movramake/test_movie.h"
#include "tests/support/temp_dir.h"

namespace {

// Small pictures and three frames keep each movie short.
constexpr std::uint32_t kWidth = 32, kHeight = 16, kFrames = 3;

// These texts must match byte for byte, because the tests compare the collected errors as a whole.
constexpr const char* kCompressingMessage =
    "Couldn't create temporary file.\n\nSome possible reasons for this error include:\n  1) compressing to a "
    "read-only drive (like a CD-ROM),\n  2) compressing to a drive that is full (out of disk space), or\n  3) "
    "compressing multiple files to the same Movra output filename.";
constexpr const char* kMixingMessage =
    "Couldn't create temporary file.\n\nSome possible reasons for this error include:\n  1) mixing to a "
    "read-only drive (like a CD-ROM),\n  2) mixing to a drive that is full (out of disk space), or\n  3) "
    "mixing multiple files to the same Movra output filename.";

// recordErrors can reach the fixture only through this pointer. SetUp aims it at the fixture's
// vector and TearDown clears it; while it is null, messages are dropped.
std::vector<std::string>* errors = nullptr;

// Only messages of kind 2 are collected; other kinds are ignored.
int32_t ZET_CALL recordErrors(uint32_t kind, void*, const char* text) {
  if (kind == 2 && errors) errors->push_back(text);
  return 0;
}

MovraMakeHandle startMovie(const std::string& name) {
  // Every writer here passes the same arguments, so two calls with one name aim at one
  // destination.
  return MovraMake(name.c_str(), kWidth * 4, kWidth, kHeight, kFrames, 0, 0, 15, 1, 0, nullptr, 2, recordErrors);
}

// Writes kFrames scene pictures and closes the movie; the tests expect a nonzero result from a
// finished movie.
std::uint64_t finishMovie(MovraMakeHandle handle) {
  for (std::uint32_t f = 0; f < kFrames; ++f) {
    const std::vector<std::uint8_t> picture = movra::testing::scenePicture(kWidth, kHeight, f);
    MovraMakePutVideo(handle, 400, 1200, 0, picture.data());
  }
  return MovraMakeClose(handle, 0);
}

// A file counts as complete when it has at least 44 bytes, starts with "MVRi" and holds kFrames as
// the 32-bit value at offset 8.
bool isCompleteMovie(const std::string& name) {
  const std::string bytes = zet::testing::readFile(name);
  std::uint32_t frames = 0;
  // The size check comes first so that memcpy never reads past the end of a short file.
  if (bytes.size() < 44) return false;
  std::memcpy(&frames, bytes.data() + 8, 4);
  return bytes.substr(0, 4) == "MVRi" && frames == kFrames;
}

class SharedDestination : public ::testing::Test {
 protected:
  void SetUp() override { errors = &errors_; }
  void TearDown() override { errors = nullptr; }

  zet::testing::TempDir dir_;
  // dir_ is declared before name_, so it already exists when name_'s initialiser calls dir_.file.
  std::string name_ = dir_.file("movie.mvr");
  std::vector<std::string> errors_;
};

TEST_F(SharedDestination, SecondWriterInTheSameProcessIsRefusedAndTheFirstFinishes) {
  const std::string input = dir_.file("input.mvr");
  // MovraMix needs a finished movie as its input, so one is made first.
  ASSERT_GT(finishMovie(startMovie(input)), 0u);
  MovraMakeHandle first = startMovie(name_);
  ASSERT_NE(first, nullptr);
  // The size of the first writer's temporary file, kept to show later that the refused writers did
  // not truncate it.
  const std::uint64_t written = zet::testing::readFile(name_ + ".tmp").size();

  EXPECT_EQ(startMovie(name_), nullptr);
  MovraMakeTrack track{1, 22050, 16, 1, 50, 0, nullptr};
  // Mixing into the same destination is refused too, and returns 0.
  EXPECT_EQ(MovraMix(input.c_str(), name_.c_str(), 0, 0, 0, 0, 1, &track, recordErrors), 0u);
  // Both refusals are reported in call order: the compressing message first, then the mixing
  // message.
  EXPECT_EQ(errors_, (std::vector<std::string>{kCompressingMessage, kMixingMessage}));
  EXPECT_EQ(zet::testing::readFile(name_ + ".tmp").size(), written) << "the refused writers truncated nothing";

  EXPECT_GT(finishMovie(first), 0u);
  EXPECT_TRUE(isCompleteMovie(name_));
  EXPECT_FALSE(std::filesystem::exists(name_ + ".tmp"));
}

TEST_F(SharedDestination, SecondWriterInAnotherProcessIsRefusedAndTheFirstFinishes) {
  // started tells the parent whether the child's writer opened. go holds the child back until the
  // parent has tried its own writer, so both try while the child's writer is open.
  int started[2], go[2];
  ASSERT_EQ(pipe(started), 0);
  ASSERT_EQ(pipe(go), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    MovraMakeHandle handle = startMovie(name_);
    const char state = handle ? 'y' : 'n';
    char answer = 0;
    // The child exits with 1 if either pipe step fails or its writer did not open, with 2 if
    // finishing fails, and with 0 otherwise. _exit skips the exit handlers of the forked copy of
    // the test process.
    if (write(started[1], &state, 1) != 1 || read(go[0], &answer, 1) != 1 || !handle) _exit(1);
    _exit(finishMovie(handle) > 0 ? 0 : 2);
  }
  char state = 0;
  ASSERT_EQ(read(started[0], &state, 1), 1);
  ASSERT_EQ(state, 'y');
  EXPECT_EQ(startMovie(name_), nullptr);
  EXPECT_EQ(errors_, std::vector<std::string>{kCompressingMessage});
  ASSERT_EQ(write(go[1], "g", 1), 1);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_TRUE(isCompleteMovie(name_));
  for (int fd : {started[0], started[1], go[0], go[1]}) close(fd);
}

// The temporary name is fixed, so a writer killed half-way leaves its file;
// no one holds it any more, and the next run takes it over.
TEST_F(SharedDestination, TemporaryFileOfAKilledWriterIsReplacedByTheNextRun) {
  // The child writes one frame, flushes it into the temporary file and kills itself with SIGKILL,
  // so nothing is closed or removed.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    MovraMakeHandle handle = startMovie(name_);
    const std::vector<std::uint8_t> picture = movra::testing::scenePicture(kWidth, kHeight, 0);
    MovraMakePutVideo(handle, 400, 1200, 0, picture.data());
    MovraMakeFlush(handle);
    raise(SIGKILL);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status));
  // The killed writer's temporary file must exist, or the takeover below would prove nothing.
  ASSERT_TRUE(std::filesystem::exists(name_ + ".tmp"));

  MovraMakeHandle next = startMovie(name_);
  ASSERT_NE(next, nullptr);
  EXPECT_GT(finishMovie(next), 0u);
  // Taking over the stale temporary file reports no error.
  EXPECT_TRUE(errors_.empty());
  EXPECT_TRUE(isCompleteMovie(name_));
  EXPECT_FALSE(std::filesystem::exists(name_ + ".tmp"));
}

TEST_F(SharedDestination, DestinationThatIsASymbolicLinkStaysOneAndItsTargetIsReplaced) {
  std::filesystem::create_directory(dir_.path() / "real");
  const std::string target = dir_.file("real/movie.mvr");
  zet::testing::writeFile(target, "old contents");
  // The link target is relative, so it resolves against the directory that holds the link.
  ASSERT_EQ(symlink("real/movie.mvr", name_.c_str()), 0);

  EXPECT_GT(finishMovie(startMovie(name_)), 0u);
  EXPECT_TRUE(std::filesystem::is_symlink(name_));
  EXPECT_TRUE(isCompleteMovie(target));
  EXPECT_FALSE(std::filesystem::exists(name_ + ".tmp"));
  // No temporary file remains, either beside the link or beside its target.
  EXPECT_FALSE(std::filesystem::exists(target + ".tmp"));
  EXPECT_TRUE(errors_.empty());
}

}  // namespace
