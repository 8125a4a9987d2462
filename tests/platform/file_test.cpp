/*
 * Tests the low-level file handle API of platform/file.h. It covers opening with access, sharing
 * and disposition options, then reading, writing, seeking, size, flushing and file times, and the
 * whole-file replacement helpers. ScopedFile ties each handle to a scope so a hold ends when its
 * block closes, and the sharing tests rely on this to show that closing releases a file. Sharing
 * is checked between two opens in one process and between a forked child and its parent.
 * FileSizeLimit forces a genuine write failure, so replaceFileContents can be shown to keep the
 * old file.
 */
#include "platform/file.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "tests/support/temp_dir.h"

namespace platform {
namespace {

using zet::testing::TempDir;

// Windows file times count 100-nanosecond ticks from their own epoch. This is the tick count at
// the Unix epoch, used to build the time cases and as a valid time elsewhere.
constexpr std::uint64_t kUnixEpochInWindowsTime = 116444736000000000u;

// Builds open options with the three fields under test and leaves every other field, such as
// sequentialHint, at its default.
FileOpenOptions options(FileAccess access, FileShare share, FileDisposition disposition) {
  FileOpenOptions result;
  result.access = access;
  result.share = share;
  result.disposition = disposition;
  return result;
}

// kCreate opens for reading and writing, shares nothing, and creates or truncates. kRead only
// reads an existing file and lets other readers in.
const FileOpenOptions kCreate = options(FileAccess::ReadWrite, FileShare::None, FileDisposition::CreateAlways);
const FileOpenOptions kRead = options(FileAccess::Read, FileShare::Read, FileDisposition::OpenExisting);

// Owns one handle from openFile and closes it at scope end. Copying is deleted so no handle is
// closed twice, and an invalid handle is never passed to closeFile.
class ScopedFile {
 public:
  ScopedFile(const std::string& name, const FileOpenOptions& how) : handle_(openFile(name.c_str(), how)) {}
  ~ScopedFile() {
    if (handle_ != kInvalidFile) closeFile(handle_);
  }
  ScopedFile(const ScopedFile&) = delete;
  ScopedFile& operator=(const ScopedFile&) = delete;
  FileHandle get() const { return handle_; }
  bool isOpen() const { return handle_ != kInvalidFile; }

 private:
  FileHandle handle_;
};

TEST(File, WritesReadsSeeksAndReportsSize) {
  TempDir dir;
  const std::string name = dir.file("data.bin");
  {
    ScopedFile file(name, kCreate);
    ASSERT_TRUE(file.isOpen());
    // All eleven bytes must be written, and fileSize must count them after the flush.
    EXPECT_EQ(writeFile(file.get(), "hello world", 11), 11);
    EXPECT_TRUE(flushFileToDisk(file.get()));
    EXPECT_EQ(fileSize(file.get()), 11u);
  }
  FileOpenOptions sequential = kRead;
  // The sequential hint must not change what the reads return.
  sequential.sequentialHint = true;
  ScopedFile file(name, sequential);
  ASSERT_TRUE(file.isOpen());
  // At offset 6 of "hello world" only "world" is left: a 16-byte read returns 5, and the next
  // returns 0 at end of file.
  ASSERT_TRUE(seekFile(file.get(), 6));
  char buffer[16] = {};
  // A read past the end moves what is there, then nothing.
  EXPECT_EQ(readFile(file.get(), buffer, sizeof buffer), 5);
  EXPECT_EQ(std::string(buffer, 5), "world");
  EXPECT_EQ(readFile(file.get(), buffer, sizeof buffer), 0);
}

TEST(File, CreateAlwaysTruncatesAnExistingFile) {
  TempDir dir;
  const std::string name = dir.file("data.bin");
  zet::testing::writeFile(name, "old contents");
  ScopedFile file(name, kCreate);
  ASSERT_TRUE(file.isOpen());
  // CreateAlways on "old contents" leaves a zero-length file.
  EXPECT_EQ(fileSize(file.get()), 0u);
}

TEST(File, OpenFailsForMissingFilesFoldersAndImpossiblePaths) {
  TempDir dir;
  zet::testing::writeFile(dir.file("plain"), "x");
  EXPECT_EQ(openFile(dir.file("missing").c_str(), kRead), kInvalidFile);
  // Opening the folder itself for reading fails too, as do the empty string and a null name
  // further down.
  EXPECT_EQ(openFile(dir.path().c_str(), kRead), kInvalidFile);
  // Neither a missing folder nor a regular file in the folder's place can be
  // got around, not even by root.
  EXPECT_EQ(openFile(dir.file("no-folder/new").c_str(), kCreate), kInvalidFile);
  EXPECT_EQ(openFile(dir.file("plain/new").c_str(), kCreate), kInvalidFile);
  EXPECT_EQ(openFile("", kRead), kInvalidFile);
  EXPECT_EQ(openFile(nullptr, kRead), kInvalidFile);
}

TEST(File, CallsOnAnInvalidHandleFail) {
  char byte = 0;
  // Reads and writes signal failure with -1. The other calls return false or an empty result, and
  // closeFile refuses the invalid handle as well.
  EXPECT_EQ(readFile(kInvalidFile, &byte, 1), -1);
  EXPECT_EQ(writeFile(kInvalidFile, &byte, 1), -1);
  EXPECT_FALSE(seekFile(kInvalidFile, 0));
  EXPECT_FALSE(fileSize(kInvalidFile));
  EXPECT_FALSE(flushFileToDisk(kInvalidFile));
  EXPECT_FALSE(fileLastWriteTime(kInvalidFile));
  EXPECT_FALSE(setFileTimes(kInvalidFile, kUnixEpochInWindowsTime));
  EXPECT_FALSE(closeFile(kInvalidFile));
}

TEST(File, WriteOnAReadOnlyHandleFails) {
  TempDir dir;
  const std::string name = dir.file("data.bin");
  zet::testing::writeFile(name, "x");
  ScopedFile file(name, kRead);
  ASSERT_TRUE(file.isOpen());
  // The read access of the handle, not the file's permissions, is what makes this write fail.
  EXPECT_EQ(writeFile(file.get(), "y", 1), -1);
}

// A read-write open of an existing file and a creating open that truncates, both letting readers
// share.
const FileOpenOptions kWriteSharingRead =
    options(FileAccess::ReadWrite, FileShare::Read, FileDisposition::OpenExisting);
const FileOpenOptions kCreateSharingRead =
    options(FileAccess::ReadWrite, FileShare::Read, FileDisposition::CreateAlways);

// A read-only opener of an existing file with the given sharing.
FileOpenOptions reader(FileShare share) { return options(FileAccess::Read, share, FileDisposition::OpenExisting); }

// One sharing case: the name used for the test, the options of the holder and of the second
// opener, and whether the second open must succeed.
struct PairCase {
  const char* what;
  FileOpenOptions first;
  FileOpenOptions second;
  bool secondOpens;
};

class FileOpenPairs : public ::testing::TestWithParam<PairCase> {};

// Readers get in when both share reading; a writer excludes every other
// writer but lets readers join the file it grows.
TEST_P(FileOpenPairs, SecondOpenerIsAdmittedOnlyWhereTheFirstAllowsIt) {
  TempDir dir;
  const std::string name = dir.file("shared");
  zet::testing::writeFile(name, "precious");
  const PairCase& c = GetParam();
  {
    ScopedFile first(name, c.first);
    ASSERT_TRUE(first.isOpen());
    ScopedFile second(name, c.second);
    EXPECT_EQ(second.isOpen(), c.secondOpens);
    // A refused open never truncates what the first opener holds.
    const bool firstTruncated = c.first.disposition == FileDisposition::CreateAlways;
    EXPECT_EQ(fileSize(first.get()), firstTruncated ? 0u : 8u);
  }
  // Closing releases the hold.
  ScopedFile again(name, reader(FileShare::None));
  EXPECT_TRUE(again.isOpen());
}

INSTANTIATE_TEST_SUITE_P(
    Pairs, FileOpenPairs,
    ::testing::Values(PairCase{"ReaderThenReader", reader(FileShare::Read), reader(FileShare::Read), true},
                      PairCase{"ReaderThenExclusive", reader(FileShare::Read), reader(FileShare::None), false},
                      PairCase{"ExclusiveThenReader", reader(FileShare::None), reader(FileShare::Read), false},
                      PairCase{"ExclusiveThenExclusive", reader(FileShare::None), reader(FileShare::None), false},
                      PairCase{"WriterThenWriter", kWriteSharingRead, kWriteSharingRead, false},
                      PairCase{"CreatorThenCreator", kCreateSharingRead, kCreateSharingRead, false},
                      PairCase{"CreatorThenReader", kCreateSharingRead, kRead, true},
                      PairCase{"ExclusiveCreatorThenReader", kCreate, kRead, false}),
    [](const ::testing::TestParamInfo<PairCase>& param) { return std::string(param.param.what); });

// Tries an exclusive reader and then a sharing writer as holder. Both creating opens, exclusive
// and sharing, are refused, and the file keeps its 8 bytes, so refusal comes before any
// truncation.
TEST(File, RefusedCreateLeavesTheHeldFileIntact) {
  for (const FileOpenOptions& hold :
       {options(FileAccess::Read, FileShare::None, FileDisposition::OpenExisting), kWriteSharingRead}) {
    TempDir dir;
    const std::string name = dir.file("held");
    zet::testing::writeFile(name, "precious");
    ScopedFile holder(name, hold);
    ASSERT_TRUE(holder.isOpen());
    EXPECT_EQ(openFile(name.c_str(), kCreate), kInvalidFile);
    EXPECT_EQ(openFile(name.c_str(), kCreateSharingRead), kInvalidFile);
    EXPECT_EQ(zet::testing::readFile(name), "precious");
  }
}

// The writer's hold belongs to the process that has the file open: another
// process is refused while it lives and admitted once it was killed.
TEST(File, WriterInAnotherProcessHoldsTheFileUntilItDies) {
  TempDir dir;
  const std::string name = dir.file("held");
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  // The child holds the file as a sharing writer and writes "partial". It reports 'y' or 'n'
  // through the pipe, then pauses until killed so its handle stays open.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const FileHandle file = openFile(name.c_str(), kCreateSharingRead);
    writeFile(file, "partial", 7);
    const char opened = file != kInvalidFile ? 'y' : 'n';
    // _exit skips the exit handlers the forked copy inherited from the test program.
    if (write(ready[1], &opened, 1) != 1) _exit(1);
    pause();
    _exit(0);
  }
  char opened = 0;
  // Blocks until the child has opened, so the checks below run against a live hold.
  ASSERT_EQ(read(ready[0], &opened, 1), 1);
  ASSERT_EQ(opened, 'y');
  EXPECT_EQ(openFile(name.c_str(), kCreateSharingRead), kInvalidFile);
  // The refused create did not truncate the child's "partial", and a plain reader is still let in.
  EXPECT_EQ(zet::testing::readFile(name), "partial");
  ScopedFile reader(name, kRead);
  EXPECT_TRUE(reader.isOpen());

  kill(child, SIGKILL);
  // Reaping the child makes sure it is gone before the next create, which then succeeds and
  // truncates the file to empty.
  waitpid(child, nullptr, 0);
  close(ready[0]);
  close(ready[1]);
  ScopedFile next(name, kCreateSharingRead);
  EXPECT_TRUE(next.isOpen());
  EXPECT_EQ(zet::testing::readFile(name), "");
}

// A FIFO without a writer would block open for ever; a character device is
// no file either. Both are refused at once, for reading and for creating.
TEST(File, RefusesWhatIsNotAFileWithoutBlocking) {
  TempDir dir;
  const std::string fifo = dir.file("pipe");
  // The pipe is made with mode 0600 and no writer is ever attached.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_EQ(openFile(fifo.c_str(), kRead), kInvalidFile);
  EXPECT_EQ(openFile(fifo.c_str(), kCreate), kInvalidFile);
  // /dev/null is a character device and is refused like the pipe.
  EXPECT_EQ(openFile("/dev/null", kRead), kInvalidFile);
  // isOpenableFile agrees with openFile: false for the pipe and the folder, true for a plain file.
  EXPECT_FALSE(isOpenableFile(fifo.c_str()));
  EXPECT_FALSE(isOpenableFile(dir.path().c_str()));
  zet::testing::writeFile(dir.file("plain"), "x");
  EXPECT_TRUE(isOpenableFile(dir.file("plain").c_str()));
}

// One time in Windows ticks, with the Unix seconds and nanoseconds it must become on disk.
struct TimeCase {
  std::uint64_t windowsTime;
  std::int64_t unixSeconds;
  long nanoseconds;
};

class FileTimes : public ::testing::TestWithParam<TimeCase> {};

TEST_P(FileTimes, ConvertBetweenWindowsAndUnixEpochs) {
  TempDir dir;
  const std::string name = dir.file("timed");
  ScopedFile file(name, kCreate);
  ASSERT_TRUE(file.isOpen());
  const TimeCase& c = GetParam();
  // The same time goes to the modification and access times, which are both checked. It must also
  // come back unchanged from fileLastWriteTime.
  ASSERT_TRUE(setFileTimes(file.get(), c.windowsTime));
  EXPECT_EQ(fileLastWriteTime(file.get()), c.windowsTime);
  struct stat status {};
  ASSERT_EQ(stat(name.c_str(), &status), 0);
  EXPECT_EQ(status.st_mtim.tv_sec, c.unixSeconds);
  EXPECT_EQ(status.st_mtim.tv_nsec, c.nanoseconds);
  EXPECT_EQ(status.st_atim.tv_sec, c.unixSeconds);
}

// The epoch itself is 0 s. Adding 1700000000 s of 10^7 ticks plus 1234567 ticks gives 1700000000 s
// and 123456700 ns, since each tick is 100 ns. Five ticks before the epoch is 500 ns early, stored
// as second -1 plus 999999500 ns.
INSTANTIATE_TEST_SUITE_P(
    AroundTheEpoch, FileTimes,
    ::testing::Values(TimeCase{kUnixEpochInWindowsTime, 0, 0},
                      TimeCase{kUnixEpochInWindowsTime + 10000000ull * 1700000000ull + 1234567u, 1700000000, 123456700},
                      // Half a microsecond before 1970.
                      TimeCase{kUnixEpochInWindowsTime - 5u, -1, 999999500}));

TEST(File, SetFileTimesRefusesTimesWithTheTopBitSet) {
  TempDir dir;
  ScopedFile file(dir.file("timed"), kCreate);
  ASSERT_TRUE(file.isOpen());
  // The value is 2^63, one past the largest signed 64-bit count.
  EXPECT_FALSE(setFileTimes(file.get(), 0x8000000000000000u));
}

// The file size limit stops writes even for root, which makes a real write
// failure: the old file must come through it untouched.
class FileSizeLimit {
 public:
  // Saves the current limit first. It then ignores SIGXFSZ so a write past the limit fails with an
  // error instead of ending the test process, and only then lowers the soft limit to bytes.
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    oldHandler_ = signal(SIGXFSZ, SIG_IGN);
    rlimit limited = saved_;
    limited.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limited);
  }
  // Restores the saved limit and then the previous handler. Copying is deleted so this happens
  // exactly once.
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &saved_);
    signal(SIGXFSZ, oldHandler_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit saved_{};
  sighandler_t oldHandler_;
};

TEST(ReplaceFileContents, ReplacesAndLeavesNothingElseBehind) {
  TempDir dir;
  const std::string name = dir.file("settings.ini");
  zet::testing::writeFile(name, "old");
  ASSERT_EQ(chmod(name.c_str(), 0640), 0);
  // The mode 0640 set before must survive the replacement, and the folder must then hold only the
  // file, with nothing left over beside it.
  ASSERT_TRUE(replaceFileContents(name.c_str(), "new contents"));
  EXPECT_EQ(zet::testing::readFile(name), "new contents");
  struct stat status {};
  ASSERT_EQ(stat(name.c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 07777, 0640u);
  const auto entries = listFolder(dir.path().c_str());
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].name, "settings.ini");
}

TEST(ReplaceFileContents, CreatesAMissingFile) {
  TempDir dir;
  const std::string name = dir.file("fresh");
  // Empty contents still create the missing file as a regular file.
  ASSERT_TRUE(replaceFileContents(name.c_str(), ""));
  EXPECT_TRUE(isRegularFile(name.c_str()));
}

TEST(ReplaceFileContents, KeepsASymbolicLinkAndReplacesItsTarget) {
  TempDir dir;
  const std::string target = dir.file("target");
  const std::string link = dir.file("link");
  zet::testing::writeFile(target, "old");
  ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0);
  // Replacing through a link writes the target, and the name stays a symbolic link.
  ASSERT_TRUE(replaceFileContents(link.c_str(), "new"));
  struct stat status {};
  ASSERT_EQ(lstat(link.c_str(), &status), 0);
  EXPECT_TRUE(S_ISLNK(status.st_mode));
  EXPECT_EQ(zet::testing::readFile(target), "new");
}

TEST(ReplacementTarget, FollowsEveryLinkToTheFileItNames) {
  TempDir dir;
  ASSERT_EQ(symlink("sub/last", dir.file("first").c_str()), 0);
  std::filesystem::create_directory(dir.path() / "sub");
  // The relative target is joined to the folder of the link that holds it without folding the
  // "..", so the expected path is sub/../missing.
  ASSERT_EQ(symlink("../missing", dir.file("sub/last").c_str()), 0);
  // The chain may end in a name that does not exist yet: that is the file a
  // replacement creates.
  EXPECT_EQ(replacementTarget(dir.file("first").c_str()), dir.file("sub/../missing"));
  // A plain name that is no link, here one that does not exist, comes back unchanged.
  EXPECT_EQ(replacementTarget(dir.file("plain").c_str()), dir.file("plain"));
  ASSERT_EQ(symlink(dir.file("loop").c_str(), dir.file("loop").c_str()), 0);
  // A link to itself returns its own name instead of being followed for ever.
  EXPECT_EQ(replacementTarget(dir.file("loop").c_str()), dir.file("loop"));
}

TEST(ReplaceFileContents, FailedWriteKeepsTheOldFile) {
  TempDir dir;
  const std::string name = dir.file("settings.ini");
  zet::testing::writeFile(name, "old");
  {
    // Inside this block writes beyond 1024 bytes fail, so the 4096-byte replacement cannot be
    // written.
    FileSizeLimit limit(1024);
    EXPECT_FALSE(replaceFileContents(name.c_str(), std::string(4096, 'x')));
  }
  EXPECT_EQ(zet::testing::readFile(name), "old");
  // One entry: the failed attempt left no partial file beside the original.
  EXPECT_EQ(listFolder(dir.path().c_str()).size(), 1u);
}

TEST(ReplaceFileContents, FailsWhereNoFileCanBe) {
  TempDir dir;
  zet::testing::writeFile(dir.file("plain"), "x");
  // A missing folder, or a regular file used as one, makes the replacement fail.
  EXPECT_FALSE(replaceFileContents(dir.file("no-folder/name").c_str(), "x"));
  EXPECT_FALSE(replaceFileContents(dir.file("plain/name").c_str(), "x"));
  // A folder in the file's place stays as it is.
  ASSERT_EQ(mkdir(dir.file("folder").c_str(), 0755), 0);
  EXPECT_FALSE(replaceFileContents(dir.file("folder").c_str(), "x"));
  EXPECT_TRUE(isDirectory(dir.file("folder").c_str()));
  // Two entries, plain and folder: nothing was created beside them.
  EXPECT_EQ(listFolder(dir.path().c_str()).size(), 2u);
}

}  // namespace
}  // namespace platform
