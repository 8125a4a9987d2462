/*
 * Runs the movra-dump tool as a separate process on Movra files built in memory by buildMovraFile,
 * and checks its exit status, standard output and standard error for the info, video, audio and
 * frame subcommands. The fixture's writeMovie codes two 16 x 8 frames whose luma comes from
 * luma(), keeps the file's bytes in bytes_ so a test can damage them or compare the file later,
 * and returns the path. pixelAt and frameBytes then find pixels in the tool's output, which uses 4
 * bytes a pixel. Exit status 0 means finished, 1 a failure with a message, and 2 a usage error
 * followed by a pointer to --help. Other tests check the limits the tool keeps: no output over an
 * existing file without --overwrite, none over the input, a cap on picture size, refusal of inputs
 * that are not regular files, and a failed write to standard output reported as an error.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/zetutil/movra/support/coded_planes.h"
#include "tests/zetutil/movra/support/expected_pixel.h"
#include "tests/zetutil/movra/support/movra_test_file.h"
#include "tests/movramake/sound/sound_round_trip.h"
#include "tests/support/temp_dir.h"
#include "tests/support/tool_run.h"
#include "tests/movramake/sound/test_signals.h"

namespace {

using zet::testing::TestMovie;

constexpr std::uint32_t kWidth = 16;
constexpr std::uint32_t kHeight = 8;

using zet::testing::ToolRun;

class MovraDumpTest : public ::testing::Test {
 protected:
  // Runs the built movra-dump with one argument string in the test's folder.
  ToolRun run(const std::string& arguments) { return zet::testing::runTool(MOVRA_DUMP_PATH, arguments, dir_); }

  // Each pixel's luma differs by position and frame; the largest, at x 15 and y 7 of frame 1, is
  // 20 + 150 + 21 + 40 = 231, so no value wraps past 255.
  std::uint8_t luma(std::uint32_t x, std::uint32_t y, int frame) const {
    return static_cast<std::uint8_t>(20 + 10 * x + 3 * y + 40 * frame);
  }

  // Two frames of 16 x 8 with flat chroma, an alpha plane of 99 and one
  // sound track.
  std::string writeMovie(std::uint32_t videoFlags = 0x00100000) {
    TestMovie movie;
    movie.width = kWidth;
    movie.height = kHeight;
    movie.rateNum = 15;
    movie.videoFlags = videoFlags;
    // Buffer size 1920 and id 42 come back in the info output as buffer_size and id; 22050 is
    // combined with flag bits.
    movie.tracks = {{1920, 22050 | 0x10000000 | 0x40000000, 42}};
    for (int frame = 0; frame < 2; ++frame) {
      const auto y = zet::testing::rawPlane(16, 8, [&](auto x, auto row) { return luma(x, row, frame); }, false);
      // Chroma planes are 8 x 8, half the luma width, and flat at 128.
      const auto chroma = zet::testing::rawPlane(8, 8, [](auto, auto) { return std::uint8_t{128}; }, false);
      const auto alpha = zet::testing::rawPlane(16, 8, [](auto, auto) { return std::uint8_t{99}; }, false);
      // Each frame carries a 12-byte sound packet and its video, with the alpha plane only when
      // videoFlags is nonzero; the third field is true for frame 0 only, matching key_frames 1 in
      // the info output.
      movie.frames.push_back({{std::string(12, 's')},
                              zet::testing::videoData(y, chroma, chroma, true, videoFlags ? &alpha : nullptr),
                              frame == 0});
    }
    const std::string name = dir_.file("movie.mvr");
    // bytes_ keeps the file's bytes so a test can damage a copy or check that the file did not
    // change.
    bytes_ = buildMovraFile(movie);
    zet::testing::writeFile(name, bytes_);
    return name;
  }

  std::uint32_t pixelAt(const std::string& frames, std::size_t frame, std::size_t x, std::size_t y) const {
    // Frames follow each other with rows top-down at 4 bytes a pixel: frame 1 at (3, 4) starts at
    // 512 + (4 × 16 + 3) × 4 = 780.
    const std::size_t at = frame * frameBytes(kWidth) + (y * kWidth + x) * 4;
    std::uint32_t pixel = 0;
    // Bytes are folded in from the fourth down to the first, so the first byte ends up lowest, as
    // in a little-endian 32-bit value.
    for (int i = 3; i >= 0; --i) pixel = pixel << 8 | static_cast<unsigned char>(frames[at + static_cast<std::size_t>(i)]);
    return pixel;
  }

  // At 4 bytes a pixel, one 16 x 8 frame is 512 bytes.
  std::size_t frameBytes(std::size_t width, std::size_t rows = kHeight) const { return width * rows * 4; }

  zet::testing::TempDir dir_;
  std::string bytes_;
};

TEST_F(MovraDumpTest, InfoPrintsTheHeaderTracksAndIndexAsJson) {
  const ToolRun result = run("info " + writeMovie());
  ASSERT_EQ(result.status, 0) << result.err;
  // Fields are matched as text, so the space after each colon is part of the check;
  // peak_second_bytes is checked only for being present.
  for (const char* field :
       {"\"magic\": \"MVRi\"", "\"frames\": 2", "\"width\": 16", "\"height\": 8", "\"rate_num\": 15",
        "\"alpha\": true", "\"grey\": false", "\"scale_mode\": 0", "\"frame_rate\": 15", "\"id\": 42",
        "\"codec\": \"dct\"", "\"sample_rate\": 22050", "\"bits\": 16", "\"channels\": 1", "\"buffer_size\": 1920",
        "\"key_frames\": 1", "\"peak_second_bytes\": "}) {
    EXPECT_NE(result.out.find(field), std::string::npos) << field << " in\n" << result.out;
  }
}

TEST_F(MovraDumpTest, DamagedFileGivesTheReadersMessage) {
  const std::string name = writeMovie();
  // Changing the fourth byte of the file makes the reader reject it.
  bytes_[3] = 'j';
  zet::testing::writeFile(name, bytes_);
  // Both subcommands must fail in the same way and print nothing on standard output.
  for (const std::string& command : {"info " + name, "video " + name + " " + dir_.file("out.bgra")}) {
    const ToolRun result = run(command);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, "movra-dump: " + name + ": Not a Movra file.\n");
    EXPECT_EQ(result.out, "");
  }
  EXPECT_FALSE(std::filesystem::exists(dir_.file("out.bgra"))) << "no output, no temporary file";
  EXPECT_FALSE(std::filesystem::exists(dir_.file("out.bgra.tmp")));
  // A file that cannot be opened gives the system's error text after its name.
  const ToolRun missing = run("info " + dir_.file("absent.mvr"));
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.err, "movra-dump: cannot open " + dir_.file("absent.mvr") + ": No such file or directory\n");
}

TEST_F(MovraDumpTest, VideoWritesEveryFrameAsDisplayPixels) {
  const std::string name = writeMovie();
  const std::string out = dir_.file("out.bgra");
  ASSERT_EQ(run("video " + name + " " + out).status, 0);
  const std::string plain = zet::testing::readFile(out);
  ASSERT_EQ(plain.size(), 2 * frameBytes(kWidth));
  for (std::size_t frame = 0; frame < 2; ++frame) {
    for (std::uint32_t y = 0; y < kHeight; ++y) {
      for (std::uint32_t x = 0; x < kWidth; ++x) {
        // Every pixel of both frames must match what expectedPixel gives for its luma and the flat
        // chroma.
        ASSERT_EQ(pixelAt(plain, frame, x, y),
                  zet::testing::expectedPixel(luma(x, y, static_cast<int>(frame)), 128, 128, 0, false, false));
      }
    }
  }

  ASSERT_EQ(run("video " + name + " " + out + " --alpha --overwrite").status, 0);
  const std::string withAlpha = zet::testing::readFile(out);
  // With --alpha only the top byte changes, taking the alpha plane's 99; --overwrite is needed
  // because out already exists.
  EXPECT_EQ(pixelAt(withAlpha, 1, 3, 4), pixelAt(plain, 1, 3, 4) | 99u << 24);

  // Mode 5: doubled both ways, source lines on every other line only.
  ASSERT_EQ(run("video " + name + " " + out + " --scale 5 --overwrite").status, 0);
  const std::string scaled = zet::testing::readFile(out);
  // Mode 5 output is 32 x 16, 2048 bytes a frame.
  ASSERT_EQ(scaled.size(), 2 * frameBytes(2 * kWidth, 2 * kHeight));
  const std::size_t scaledFrame = frameBytes(2 * kWidth, 2 * kHeight);
  auto scaledPixel = [&](std::size_t frame, std::size_t x, std::size_t y) {
    const std::size_t at = frame * scaledFrame + (y * 2 * kWidth + x) * 4;
    return scaled.substr(at, 4);
  };
  // Output row 4, column 7 comes from source row 2, column 3, so it equals frame 0's pixel at byte
  // (2 × 16 + 3) × 4.
  EXPECT_EQ(scaledPixel(0, 7, 4), plain.substr((2 * kWidth + 3) * 4, 4));
  // Odd output rows stay all zero.
  EXPECT_EQ(scaledPixel(1, 6, 5), std::string(4, '\0'));
}

// Two frames of 11025 Hz mono sound, as the encoder codes it: the output is
// the decoded sound of both frames, 16-bit little-endian.
TEST_F(MovraDumpTest, AudioWritesTheTracksDecodedSound) {
  const std::vector<std::int16_t> pcm =
      movra::testing::makeSignal(movra::testing::TestSignal::SpeechBursts, 11025, 1, 3000);
  const std::vector<std::string> packets =
      movra::testing::soundPackets(movra::testing::codeSound(pcm, 11025, 1, true, 4), 4);
  // The coded sound splits into two packets, one for each frame.
  ASSERT_EQ(packets.size(), 2u);
  TestMovie movie;
  // Track 1 is built without the 0x10000000 bit that track 0 has, and it is the one reported as
  // not decodable.
  movie.tracks = {{4 * 960, 11025 | 0x10000000 | 0x40000000, 7}, {100, 22050 | 0x40000000, 8}};
  // Each frame carries a packet for track 0 and an empty one for track 1, with no video.
  movie.frames = {{{packets[0], ""}, "", true}, {{packets[1], ""}, "", true}};
  const std::string name = dir_.file("sound.mvr");
  zet::testing::writeFile(name, buildMovraFile(movie));

  const std::string out = dir_.file("out.pcm");
  ASSERT_EQ(run("audio " + name + " 0 " + out).status, 0);
  std::string expected;
  // The expected output is what the coder's own round trip decodes, not the original pcm.
  for (std::int16_t s : movra::testing::roundTrip(pcm, 11025, 1, true, 4).output) {
    expected += static_cast<char>(s & 0xFF);
    // Shifting the unsigned value gives the high byte without right-shifting a negative number.
    expected += static_cast<char>(static_cast<std::uint16_t>(s) >> 8);
  }
  EXPECT_EQ(zet::testing::readFile(out), expected);

  const ToolRun noCodec = run("audio " + name + " 1 " + out + " --overwrite");
  EXPECT_EQ(noCodec.status, 1);
  EXPECT_EQ(noCodec.err, "movra-dump: " + name + ": sound track 1 cannot be decoded\n");
  const ToolRun noTrack = run("audio " + name + " 2 " + out + " --overwrite");
  EXPECT_EQ(noTrack.status, 1);
  // Tracks count from 0, so with two tracks, 2 is out of range.
  EXPECT_EQ(noTrack.err, "movra-dump: " + name + " has no sound track 2 (it has 2)\n");
}

TEST_F(MovraDumpTest, WrongArgumentsAreNamed) {
  // TRACK takes an unsigned 32-bit value, so -1 is refused rather than wrapping.
  const struct {
    const char* arguments;
    const char* message;
  } cases[] = {
      {"", "movra-dump: A subcommand is required\n"},
      {"info", "movra-dump: FILE is required\n"},
      {"play x.mvr", "movra-dump: unknown command play\n"},
      {"info a.mvr b.mvr", "movra-dump: unexpected argument b.mvr\n"},
      {"info x.mvr --frames", "movra-dump: unknown option --frames\n"},
      {"video x.mvr out --scale 8", "movra-dump: --scale: Value 8 not in range 0 to 7\n"},
      {"audio x.mvr -1 out", "movra-dump: TRACK: Value -1 not in range 0 to 4294967295\n"},
  };
  // Each usage error exits 2 and ends with the same pointer to --help.
  for (const auto& c : cases) {
    const ToolRun result = run(c.arguments);
    EXPECT_EQ(result.status, 2) << c.arguments;
    EXPECT_EQ(result.err, std::string(c.message) + "Run movra-dump --help for the options.\n") << c.arguments;
  }
  // --help writes to standard output and exits 0, naming the three subcommands and the exit
  // statuses.
  const ToolRun help = run("--help");
  EXPECT_EQ(help.status, 0);
  for (const char* part : {"info", "video", "audio", "Exit status: 0 finished, 1 error, 2 usage, 130 cancelled"}) {
    EXPECT_NE(help.out.find(part), std::string::npos) << part;
  }
}

// A file the command writes is never an input and never replaces a file
// unless asked to; without a terminal there is no one to ask.
TEST_F(MovraDumpTest, OutputsNeverReplaceTheInputOrAnExistingFile) {
  const std::string name = writeMovie();
  const std::string kept = dir_.file("kept.bgra");
  zet::testing::writeFile(kept, "precious");
  // A hard link gives the input a second name, and the tool must still treat it as the input.
  std::filesystem::create_hard_link(name, dir_.file("link.mvr"));
  // The ./movie.mvr path is spelled differently but is the input, and it is refused even with
  // --overwrite.
  const struct {
    std::string arguments, message;
  } cases[] = {
      {"video " + name + " " + kept, kept + " exists; give --overwrite to replace it"},
      {"video " + name + " " + dir_.file("link.mvr"), dir_.file("link.mvr") + " is the input " + name + "; choose another output name"},
      {"audio " + name + " 0 " + dir_.file("./movie.mvr") + " --overwrite", dir_.file("./movie.mvr") + " is the input " + name + "; choose another output name"},
      {"video " + name + " " + dir_.file("absent/out.bgra"), "the folder " + dir_.file("absent") + " does not exist"},
      {"video " + name + " " + dir_.path().string(), dir_.path().string() + " is a folder; name the output file inside it"},
  };
  for (const auto& c : cases) {
    const ToolRun result = run(c.arguments);
    EXPECT_EQ(result.status, 1) << c.arguments;
    EXPECT_EQ(result.err, "movra-dump: " + c.message + "\n");
  }
  // After all the refusals, neither the kept file nor the input has changed.
  EXPECT_EQ(zet::testing::readFile(kept), "precious");
  EXPECT_EQ(zet::testing::readFile(name), bytes_);
  ASSERT_EQ(run("video " + name + " " + kept + " --overwrite").status, 0);
  // With --overwrite the file is replaced by two 512-byte frames.
  EXPECT_EQ(zet::testing::readFile(kept).size(), 2 * frameBytes(kWidth));
}

// A header may claim any size; --max-pixels refuses the picture before the
// tool sizes its own buffer for it (16384 x 16384 would be 1 GiB of pixels).
TEST_F(MovraDumpTest, PictureOverMaxPixelsIsRefusedBeforeAnyBufferIsMade) {
  TestMovie movie;
  // 16384 × 16384 = 268435456 pixels, far over a limit of 65536.
  movie.width = movie.height = 16384;
  movie.videoFlags = 0x00100000;
  // The frame holds only 64 bytes of video; the size in the header alone leads to the refusal.
  movie.frames = {{{}, std::string(64, 'v')}};
  const std::string name = dir_.file("huge.mvr");
  zet::testing::writeFile(name, buildMovraFile(movie));
  const std::string refusal =
      "movra-dump: " + name + ": the picture is 16384 x 16384 pixels, more than the limit of 65536 (--max-pixels)\n";
  const struct {
    std::string arguments;
    int status;
    std::string message;
  } cases[] = {
      {"video " + name + " " + dir_.file("out.bgra") + " --alpha --max-pixels 65536", 1, refusal},
      {"frame " + name + " 1 " + dir_.file("out.ppm") + " --max-pixels 65536", 1, refusal},
      {"info " + name + " --max-pixels 65536", 0, ""},
      {"info " + name + " --max-pixels 0", 2,
       "movra-dump: --max-pixels: Value 0 not in range 1 to 18446744073709551615\nRun movra-dump --help for the options.\n"},
  };
  // info builds no picture, so it runs under the same limit with status 0; --max-pixels 0 is
  // outside the accepted range and is a usage error.
  for (const auto& c : cases) {
    const ToolRun result = run(c.arguments);
    EXPECT_EQ(result.status, c.status) << c.arguments;
    EXPECT_EQ(result.err, c.message) << c.arguments;
  }
  // The refused video run left no output.
  EXPECT_FALSE(std::filesystem::exists(dir_.file("out.bgra")));
  // The limit counts display pixels: scale mode 4 doubles both sides.
  const ToolRun doubled = run("video " + writeMovie(0x40000000) + " " + dir_.file("out.bgra") + " --max-pixels 128");
  EXPECT_EQ(doubled.status, 1);
  EXPECT_NE(doubled.err.find("32 x 16 pixels, more than the limit of 128"), std::string::npos) << doubled.err;
}

TEST_F(MovraDumpTest, InputsThatAreNotFilesAreRefusedWithoutWaiting) {
  const std::string fifo = dir_.file("fifo.mvr");
  // Opening a FIFO for reading waits for a writer; no one writes here, so the run returns only if
  // the tool refuses first.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const ToolRun fromFifo = run("info " + fifo);
  EXPECT_EQ(fromFifo.status, 1);
  EXPECT_EQ(fromFifo.err, "movra-dump: " + fifo + " is not a regular file, so it is not read\n");
  const ToolRun fromFolder = run("info " + dir_.path().string());
  EXPECT_EQ(fromFolder.status, 1);
  EXPECT_EQ(fromFolder.err, "movra-dump: " + dir_.path().string() + " is a folder, so it is not read\n");
}

TEST_F(MovraDumpTest, StandardOutputThatCannotBeWrittenIsAnError) {
  // The redirections need a shell, so std::system is used instead of runTool; every write to
  // /dev/full fails, and standard error is thrown away.
  const std::string command = std::string(MOVRA_DUMP_PATH) + " info " + writeMovie() + " >/dev/full 2>/dev/null";
  const int result = std::system(command.c_str());
  // WIFEXITED is false if the tool died from a signal; WEXITSTATUS has meaning only when it is
  // true.
  ASSERT_TRUE(WIFEXITED(result));
  EXPECT_EQ(WEXITSTATUS(result), 1);
}

}  // namespace
