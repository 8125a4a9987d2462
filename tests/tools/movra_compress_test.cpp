/*
 * Runs movra-compress as a separate process in a fresh folder per test and checks its output,
 * messages and exit status; info reads the result back through movra-dump's JSON. For interruption
 * and timing cases, spawnWithProgressPipe starts the tool with its stderr on a pipe and its stdout
 * in summary.txt. readUntil waits for a progress line so the test can act mid-run, by sending
 * SIGINT or making a folder. finish must come last: it drains the pipe before waiting, and it
 * reaps the child.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/media_fixtures.h"
#include "tests/support/temp_dir.h"
#include "tests/support/tool_run.h"

namespace {

using zet::testing::readFile;
using zet::testing::ToolRun;

class MovraCompressTest : public ::testing::Test {
 protected:
  // --quiet is appended after the caller's arguments.
  ToolRun compress(const std::string& arguments) {
    return zet::testing::runTool(MOVRA_COMPRESS_PATH, arguments + " --quiet", dir_);
  }
  nlohmann::json info(const std::string& movie) {
    const ToolRun result = zet::testing::runTool(MOVRA_DUMP_PATH, "info " + movie, dir_);
    EXPECT_EQ(result.status, 0) << result.err;
    return nlohmann::json::parse(result.out, nullptr, false);
  }
  std::string file(const std::string& name) const { return dir_.file(name); }

  // The tool started on `in` and `out` with its progress lines on a pipe
  // the test reads (of `pipeBytes`, when given) and its summary in
  // summary.txt.
  struct Spawned {
    // The spawned tool's process id, needed by kill and waitpid.
    pid_t pid = 0;
    // The pipe's read end; the caller owns it and finish closes it.
    int progress = -1;
  };
  Spawned spawnWithProgressPipe(const std::string& in, const std::string& out, std::vector<std::string> options,
                                int pipeBytes = 0) {
    int progress[2];
    EXPECT_EQ(pipe(progress), 0);
    if (pipeBytes > 0) {
      // F_SETPIPE_SZ is Linux-specific and returns the resulting capacity; a small pipe makes the
      // tool block once the test stops reading.
      EXPECT_GT(fcntl(progress[1], F_SETPIPE_SZ, pipeBytes), 0);
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, progress[1], STDERR_FILENO);
    // The summary goes to a file in the test folder, read after the tool ends.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, file("summary.txt").c_str(), O_WRONLY | O_CREAT, 0600);
    // Closes the read end in the child only, so the tool holds just the write end.
    posix_spawn_file_actions_addclose(&actions, progress[0]);
    // argv is the tool's path, then input and output, then the options; `options` is taken by
    // value so it can be extended and its strings handed out as char*.
    options.insert(options.begin(), {MOVRA_COMPRESS_PATH, in, out});
    std::vector<char*> argv;
    for (std::string& argument : options) argv.push_back(argument.data());
    argv.push_back(nullptr);
    Spawned spawned{0, progress[0]};
    EXPECT_EQ(posix_spawn(&spawned.pid, MOVRA_COMPRESS_PATH, &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    // Once the parent's write end is closed, only the tool holds one, so reading reaches end of
    // file when the tool exits.
    close(progress[1]);
    return spawned;
  }

  // Appends what the pipe holds to `seen` until `text` is in it (empty:
  // never) or the tool closed the pipe.
  static void readUntil(int progress, const std::string& text, std::string& seen) {
    char buffer[64];
    // The text is checked before each read, so nothing more is read once it is seen; bytes read
    // past it stay in `seen`. The loop also stops on end of file or a read error.
    for (ssize_t got; (text.empty() || seen.find(text) == std::string::npos) &&
                      (got = read(progress, buffer, sizeof buffer)) > 0;) {
      seen.append(buffer, static_cast<std::size_t>(got));
    }
  }

  // The exit status once the tool ended, after reading the rest of its pipe.
  static int finish(const Spawned& spawned, std::string& seen) {
    // Draining first lets a tool blocked on a full pipe finish writing and exit, so waitpid cannot
    // wait forever.
    readUntil(spawned.progress, "", seen);
    close(spawned.progress);
    int status = 0;
    // A failed wait or a death by signal both give -1.
    if (waitpid(spawned.pid, &status, 0) != spawned.pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
  }

  zet::testing::TempDir dir_;
};

TEST_F(MovraCompressTest, CompressesYuvAndCutsALongerSoundTrackWithANote) {
  // 3 frames at 25 per second last 0.12 s, against 2.0 s of sound, which gives the cut message
  // below.
  zet::testing::writeY4m(file("in.y4m"), 32, 16, 3, "420jpeg", "25:1");
  zet::testing::writeWav(file("in.wav"), 22050, 1, 16, 2.0);
  const ToolRun result = compress(file("in.y4m") + " " + file("out.mvr") + " --wav " + file("in.wav") + " --psnr");
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_NE(result.out.find("frames: 3\n"), std::string::npos) << result.out;
  EXPECT_NE(result.out.find("luma PSNR: "), std::string::npos) << result.out;
  EXPECT_EQ(result.err, "movra-compress: the sound of " + file("in.wav") +
                            " lasts 2.00 s, the video 0.12 s: the sound is cut at 0.12 s\n");
  const nlohmann::json movie = info(file("out.mvr"));
  EXPECT_EQ(movie["header"]["frames"], 3);
  EXPECT_EQ(movie["tracks"].size(), 1u);
}

// "--rate 25" is 25 frames per second, as "25/1".
TEST_F(MovraCompressTest, RawFramesTakeARateWithOrWithoutADivisor) {
  zet::testing::writeBgra(file("in.raw"), 16, 8, 2);
  for (const char* rate : {"25", "30000/1001"}) {
    const ToolRun result =
        compress(file("in.raw") + " " + file("out.mvr") + " --size 16x8 --overwrite --rate " + rate);
    ASSERT_EQ(result.status, 0) << rate << ": " << result.err;
    const nlohmann::json movie = info(file("out.mvr"));
    const std::string expected = rate;
    const std::string written = std::to_string(movie["header"]["rate_num"].get<int>()) + "/" +
                                std::to_string(movie["header"]["rate_div"].get<int>());
    // "25" is expected back as 25/1; "30000/1001" unchanged.
    EXPECT_EQ(written, expected.find('/') == std::string::npos ? expected + "/1" : expected);
  }
}

// Every refusal names what is wrong, exits with status 1 (2 for the command
// line) and leaves no output behind.
TEST_F(MovraCompressTest, RefusalsNameTheProblemAndWriteNothing) {
  zet::testing::writeY4m(file("p10.y4m"), 16, 8, 1, "420p10");
  zet::testing::writeY4m(file("mono.y4m"), 16, 8, 1, "mono");
  zet::testing::writeY4m(file("negative.y4m"), 16, 8, 1, "420jpeg", "-1:1");
  zet::testing::writeY4m(file("fast.y4m"), 16, 8, 1, "420jpeg", "100000:1");
  zet::testing::writeY4m(file("empty.y4m"), 16, 8, 0);
  zet::testing::writeY4m(file("good.y4m"), 16, 8, 1);
  // Dimensions far above 65536 with only 100 bytes of frame data.
  zet::testing::writeFile(file("wide.y4m"), "YUV4MPEG2 W4000000000 H4000000000 F25:1 C420jpeg\nFRAME\n" +
                                                std::string(100, 'y'));
  zet::testing::writeBgra(file("sheared.raw"), 16, 8, 2);
  // Two 16x8 BGRA frames are 2 x 512 = 1024 bytes; three more bytes make 1027, not a whole frame
  // count.
  zet::testing::writeFile(file("sheared.raw"), readFile(file("sheared.raw")) + "abc");
  zet::testing::writeBmp(file("picture.bmp"), 8, 8);
  // A PNG signature and an AVI RIFF header, each padded with zeros, so the tool must name the
  // format without reading a real picture.
  zet::testing::writeFile(file("picture.png"), std::string("\x89PNG\r\n\x1a\n", 8) + std::string(40, '\0'));
  zet::testing::writeFile(file("movie.avi"), std::string("RIFF\x10\0\0\0AVI LIST", 16) + std::string(40, '\0'));
  zet::testing::writeFile(file("text.y4m"), "not a clip\n");
  zet::testing::writeWav(file("8bit.wav"), 11025, 1, 8, 0.1);
  // A FIFO with no writer; opening or reading it would block, so this case only passes if the tool
  // refuses it first.
  ASSERT_EQ(mkfifo(file("fifo.y4m").c_str(), 0600), 0);

  const std::string out = file("out.mvr");
  const struct {
    std::string arguments;
    int status;
    std::string message;
  } cases[] = {
      {file("p10.y4m"), 1, file("p10.y4m") + ": colour space C420p10 is not read (8-bit 4:2:0 and 4:4:4 are)"},
      {file("mono.y4m"), 1, file("mono.y4m") + ": colour space Cmono is not read (8-bit 4:2:0 and 4:4:4 are)"},
      {file("negative.y4m"), 1,
       file("negative.y4m") + ": frame rate -1:1 is not read (a rate from 0.01 to 1000 frames per second is)"},
      {file("fast.y4m"), 1,
       file("fast.y4m") + ": frame rate 100000:1 is not read (a rate from 0.01 to 1000 frames per second is)"},
      {file("empty.y4m"), 1, file("empty.y4m") + " holds no whole frame"},
      {file("text.y4m"), 1, file("text.y4m") + " is not a YUV4MPEG2 file"},
      {file("fifo.y4m"), 1, file("fifo.y4m") + " is not a regular file, so it is not read"},
      {file("absent.y4m"), 1, "cannot open " + file("absent.y4m") + ": No such file or directory"},
      {file("sheared.raw") + " --size 16x8 --rate 25", 1,
       file("sheared.raw") + " holds 1027 bytes, not a whole number of 16x8 BGRA frames (512 bytes each): check --size"},
      {file("sheared.raw"), 1, file("sheared.raw") + " is read as raw BGRA frames, which need --size and --rate"},
      {file("picture.bmp"), 1,
       file("picture.bmp") + " is a BMP picture, which movra-compress does not read (it reads YUV4MPEG2 and raw BGRA frames)"},
      {file("picture.png"), 1,
       file("picture.png") + " is a PNG picture, which movra-compress does not read (it reads YUV4MPEG2 and raw BGRA frames)"},
      {file("movie.avi"), 1,
       file("movie.avi") + " is an AVI movie, which movra-compress does not read (it reads YUV4MPEG2 and raw BGRA frames)"},
      {file("good.y4m") + " --wav " + file("8bit.wav"), 1,
       file("8bit.wav") + " is not 16-bit PCM sound (8-bit, format 1); 16-bit PCM is read"},
      {file("good.y4m") + " --data-rat 100", 2, "unknown option --data-rat"},
      {file("good.y4m") + " --window 1", 2, "--window: Value 1 not in range 2 to 64"},
      {file("good.y4m") + " --rate 0", 2, "--rate: not a frame rate from 0.01 to 1000: 0"},
      {file("good.y4m") + " --size 16by8", 2, "--size: not WxH (1 to 65536 on a side): 16by8"},
      {file("good.y4m") + " --size 4000000000x8", 2, "--size: not WxH (1 to 65536 on a side): 4000000000x8"},
      {file("wide.y4m"), 1, file("wide.y4m") + ": pictures of 4000000000x4000000000 are not read (at most 65536 on a side)"},
      {file("good.y4m") + " --sound-codec mp3", 2, "--sound-codec: mp3 not in {dct,fft}"},
      {file("good.y4m") + " --tuning fast", 2, "--tuning: fast not in {tuned,text}"},
      {file("good.y4m") + " --effort 256", 2, "--effort: Value 256 not in range 0 to 255"},
  };
  // Each case appends the same output name; only the first stderr line is compared, stdout must be
  // empty, and the output must not exist afterwards.
  for (const auto& c : cases) {
    const ToolRun result = compress(c.arguments + " " + out);
    EXPECT_EQ(result.status, c.status) << c.arguments;
    EXPECT_EQ(result.err.substr(0, result.err.find('\n')), "movra-compress: " + c.message) << c.arguments;
    EXPECT_EQ(result.out, "");
    EXPECT_FALSE(std::filesystem::exists(out)) << c.arguments;
  }
}

TEST_F(MovraCompressTest, NeverReplacesItsInputOrAnExistingOutputUnasked) {
  zet::testing::writeY4m(file("in.y4m"), 16, 8, 2);
  zet::testing::writeWav(file("in.wav"), 11025, 1, 16, 0.05);
  const std::string clip = readFile(file("in.y4m"));
  // The hard link shares the input's file, so the tool must recognise it as the input under
  // another name, as with the "/./" path below.
  std::filesystem::create_hard_link(file("in.y4m"), file("link.y4m"));
  std::filesystem::create_directory(file("folder"));
  zet::testing::writeFile(file("kept.mvr"), "earlier result");

  const std::string in = file("in.y4m");
  const struct {
    std::string arguments, message;
  } cases[] = {
      {in + " " + in + " --overwrite", in + " is the input " + in + "; choose another output name"},
      {in + " " + dir_.path().string() + "/./in.y4m", dir_.path().string() + "/./in.y4m is the input " + in +
                                                          "; choose another output name"},
      {in + " " + file("link.y4m"), file("link.y4m") + " is the input " + in + "; choose another output name"},
      {in + " " + file("in.wav") + " --wav " + file("in.wav"),
       file("in.wav") + " is the input " + file("in.wav") + "; choose another output name"},
      {in + " " + file("kept.mvr"), file("kept.mvr") + " exists; give --overwrite to replace it"},
      {in + " " + file("folder"), file("folder") + " is a folder; name the output file inside it"},
      {in + " " + file("absent/out.mvr"), "the folder " + file("absent") + " does not exist"},
  };
  for (const auto& c : cases) {
    const ToolRun result = compress(c.arguments);
    EXPECT_EQ(result.status, 1) << c.arguments;
    EXPECT_EQ(result.err, "movra-compress: " + c.message + "\n") << c.arguments;
  }
  EXPECT_EQ(readFile(in), clip);
  EXPECT_EQ(readFile(file("kept.mvr")), "earlier result");

  // With --overwrite the same output is replaced, and no temporary file is left.
  ASSERT_EQ(compress(in + " " + file("kept.mvr") + " --overwrite").status, 0);
  EXPECT_EQ(info(file("kept.mvr"))["header"]["frames"], 2);
  EXPECT_FALSE(std::filesystem::exists(file("kept.mvr.tmp")));
}

// Frames that cannot be read end the input: the file holds the frames
// before them, the summary counts what the file holds, and an input with no
// readable frame at all leaves an existing output as it was.
TEST_F(MovraCompressTest, UnreadableFramesEndTheInputAndNeverCostAnExistingOutput) {
  zet::testing::writeY4m(file("in.y4m"), 16, 8, 3);
  std::string clip = readFile(file("in.y4m"));
  // Finds the second frame marker; breaking it leaves only the first frame readable.
  const std::size_t second = clip.find("FRAME", clip.find("FRAME") + 1);
  clip.replace(second, 5, "FRAXE");
  zet::testing::writeFile(file("in.y4m"), clip);
  const ToolRun partly = compress(file("in.y4m") + " " + file("out.mvr"));
  ASSERT_EQ(partly.status, 0) << partly.err;
  EXPECT_NE(partly.out.find("frames: 1\n"), std::string::npos) << partly.out;
  EXPECT_EQ(partly.err, "movra-compress: only 1 of 3 frames of " + file("in.y4m") + " could be read\n");

  // Breaking the first marker too leaves no readable frame, and the output of the first run must
  // survive even with --overwrite.
  clip.replace(clip.find("FRAME"), 5, "FRAXE");
  zet::testing::writeFile(file("in.y4m"), clip);
  const std::string earlier = readFile(file("out.mvr"));
  const ToolRun none = compress(file("in.y4m") + " " + file("out.mvr") + " --overwrite");
  EXPECT_EQ(none.status, 1);
  EXPECT_EQ(none.err, "movra-compress: no frame of " + file("in.y4m") + " can be read\n");
  EXPECT_EQ(readFile(file("out.mvr")), earlier);
}

// A picture the machine has no memory for is an error, not an abort.
TEST_F(MovraCompressTest, RunningOutOfMemoryIsAnErrorThatLeavesNoFile) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "AddressSanitizer reserves more address space than the limit allows";
#endif
  // One 16384 x 16384 frame, a hole in a sparse file: 400 MB of planes and
  // 1 GB of pixels for a tool limited to 1 GB of address space.
  const std::string header = "YUV4MPEG2 W16384 H16384 F25:1 C420jpeg\nFRAME\n";
  zet::testing::writeFile(file("huge.y4m"), header);
  // 16384 x 16384 x 3 / 2 bytes is one 4:2:0 frame (a full luma plane plus two quarter planes),
  // about 400 MB; resizing makes a hole, so no disk space is written.
  std::filesystem::resize_file(file("huge.y4m"), header.size() + 16384ull * 16384 * 3 / 2);
  const ToolRun result = zet::testing::runTool(
      "ulimit -v 1000000; " + std::string(MOVRA_COMPRESS_PATH), file("huge.y4m") + " " + file("out.mvr"), dir_);
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, "movra-compress: out of memory\n");
  EXPECT_FALSE(std::filesystem::exists(file("out.mvr")));
  EXPECT_FALSE(std::filesystem::exists(file("out.mvr.tmp")));
}

// Ctrl-C stops the job with status 130; the file keeps the frames done and
// the summary says the job stopped early.
TEST_F(MovraCompressTest, CtrlCKeepsAValidFileAndExitsCancelled) {
  // 400 frames of 320x240 on one thread take long enough for the interrupt to arrive mid-run.
  zet::testing::writeY4m(file("in.y4m"), 320, 240, 400);
  const std::string out = file("out.mvr");
  const Spawned tool = spawnWithProgressPipe(file("in.y4m"), out, {"--threads", "1"});
  // Interrupt once a few frames are compressed.
  std::string seen;
  // Waits until progress reports the fifth frame, so some frames are done when SIGINT arrives.
  readUntil(tool.progress, "frame 5/", seen);
  kill(tool.pid, SIGINT);
  EXPECT_EQ(finish(tool, seen), 130);
  const std::string summary = readFile(file("summary.txt"));
  const nlohmann::json movie = info(out);
  // The file must hold at least one frame and fewer than all 400, and the summary must give that
  // same count.
  const int frames = movie["header"]["frames"].get<int>();
  EXPECT_GE(frames, 1);
  EXPECT_LT(frames, 400);
  EXPECT_NE(summary.find("stopped early (Ctrl-C): " + out + " holds " + std::to_string(frames) + " of 400 frames"),
            std::string::npos)
      << summary;
  EXPECT_FALSE(std::filesystem::exists(out + ".tmp"));
}

// The encoder's last report comes from closing the file: when the finished
// file cannot replace the destination (here a folder made after the tool
// checked the name), the file stays under its temporary name, which the
// message gives, and the job has failed. A pipe of one page holds the
// progress lines, so the tool waits for the test to read them and cannot
// reach the end before the folder is there.
TEST_F(MovraCompressTest, DestinationThatCannotBeReplacedAtTheEndIsAnErrorNamingWhereTheFileIs) {
  zet::testing::writeY4m(file("in.y4m"), 32, 16, 400);
  const std::string out = file("out.mvr");
  // A 4096-byte pipe makes the tool wait on the test's reads, so it cannot finish before the
  // folder exists.
  const Spawned tool = spawnWithProgressPipe(file("in.y4m"), out, {}, 4096);
  std::string err;
  readUntil(tool.progress, "frame 2/", err);
  // The folder, with a file inside, now stands at the output name, so the finished file cannot
  // replace it.
  std::filesystem::create_directory(out);
  zet::testing::writeFile(out + "/kept", "x");
  EXPECT_EQ(finish(tool, err), 1);
  // All 400 frames were done; only the final replacement failed.
  EXPECT_NE(err.find("frame 400/400"), std::string::npos);
  EXPECT_NE(err.find("\nmovra-compress: Movra couldn't overwrite, '" + out + "', so the new Movra file is called: '" +
                     out + ".tmp'.\n"),
            std::string::npos)
      << err;
  EXPECT_EQ(info(out + ".tmp")["header"]["frames"], 400);
  EXPECT_EQ(readFile(out + "/kept"), "x");
}

// On a terminal the tool asks before replacing a file; Enter means No.
// script(1) gives the tool a terminal and types the answer.
TEST_F(MovraCompressTest, AsksOnATerminalBeforeReplacingWithNoAsTheDefault) {
  zet::testing::writeY4m(file("in.y4m"), 16, 8, 1);
  const struct {
    const char* answer;
    int status;
    bool replaced;
  } cases[] = {{"\\n", 1, false}, {"n\\n", 1, false}, {"y\\n", 0, true}};
  for (const auto& c : cases) {
    zet::testing::writeFile(file("out.mvr"), "earlier result");
    const std::string command = std::string(MOVRA_COMPRESS_PATH) + " " + file("in.y4m") + " " + file("out.mvr") +
                                " --quiet";
    const ToolRun result = zet::testing::runTool(
        "(printf '" + std::string(c.answer) + "' | script -qec '" + command + "' /dev/null)", "", dir_);
    EXPECT_NE(result.out.find("File " + file("out.mvr") + " exists, overwrite? [y/N]"), std::string::npos)
        << result.out;
    EXPECT_EQ(result.status, c.status) << c.answer;
    EXPECT_EQ(readFile(file("out.mvr")) != "earlier result", c.replaced) << c.answer;
  }
}

// The tuned mode is the default; "--tuning text" gives the format's own
// decisions, whose truncating colour conversion costs luma PSNR on a clip
// coded with bytes to spare.
TEST_F(MovraCompressTest, CompressesTunedUnlessToldTextAndPrintsTheLumaPsnr) {
  zet::testing::writeY4m(file("in.y4m"), 32, 16, 3, "444", "25:1");
  const auto run = [&](const std::string& name, const std::string& options) {
    const ToolRun result = compress(file("in.y4m") + " " + file(name) + " --frame-bytes 4000 --psnr " + options);
    EXPECT_EQ(result.status, 0) << options << ": " << result.err;
    const std::size_t at = result.out.find("luma PSNR: ");
    EXPECT_NE(at, std::string::npos) << result.out;
    // Takes the number after "luma PSNR: " (11 characters), or 0.0 when the line is missing.
    return at == std::string::npos ? 0.0 : std::stod(result.out.substr(at + 11));
  };
  const double tuned = run("default.mvr", "");
  // An explicit "--tuning tuned --effort 0" must equal the default, in PSNR and below in bytes.
  EXPECT_EQ(run("tuned.mvr", "--tuning tuned --effort 0"), tuned);
  const double text = run("text.mvr", "--tuning text");
  EXPECT_EQ(readFile(file("tuned.mvr")), readFile(file("default.mvr")));
  EXPECT_NE(readFile(file("text.mvr")), readFile(file("default.mvr")));
  // Tuned must beat text by more than 1 dB of luma PSNR.
  EXPECT_GT(tuned, text + 1) << "tuned " << tuned << " dB, text " << text << " dB";
}

TEST_F(MovraCompressTest, HelpStatesTheOptionsDefaultsAndExitStatuses) {
  const ToolRun help = zet::testing::runTool(MOVRA_COMPRESS_PATH, "--help", dir_);
  EXPECT_EQ(help.status, 0);
  // Each option with its default, parts of the luma description and the exit-status line must
  // appear in the help text.
  for (const char* part : {"--data-rate BYTES=400000", "--window N=8", "--peak X=3", "--sound-quality Q=50",
                           "--sound-codec dct|fft=dct", "--overwrite", "--tuning tuned|text=tuned", "--effort N=0",
                           "luma Y = 0.299 R + 0.587 G + 0.114 B", "pooled into one mean",
                           "Exit status: 0 finished, 1 error, 2 usage, 130 cancelled (Ctrl-C)."}) {
    EXPECT_NE(help.out.find(part), std::string::npos) << part << " in\n" << help.out;
  }
}

}  // namespace
