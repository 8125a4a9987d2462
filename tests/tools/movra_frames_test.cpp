// movra-frames, run as the user runs it, on pictures and movies made in code.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "tests/support/temp_dir.h"
#include "tests/support/tool_run.h"
#include "tests/zetutil/movra/support/coded_planes.h"
#include "tests/zetutil/movra/support/movra_test_file.h"
#include "zetutil/media/still/image_descriptor.h"
#include "zetutil/media/still/still_format.h"

namespace {

using json = nlohmann::ordered_json;
using zet::testing::readFile;
using zet::testing::writeFile;

class MovraFramesTest : public ::testing::Test {
 protected:
  // Runs the built movra-frames with one argument string in the test's folder.
  zet::testing::ToolRun run(const std::string& arguments) {
    return zet::testing::runTool(MOVRA_FRAMES_PATH, arguments, dir_);
  }

  // A 24-bit BMP of 3 x 2 whose pixel (x, y) is red 10 x, green 20 y, blue 5.
  std::string writeBmp() {
    zet::still::ImageDescriptor image;
    EXPECT_EQ(zet::still::createImage(image, 3, 2, 24), 0);
    for (std::uint32_t y = 0; y < 2; ++y) {
      for (std::uint32_t x = 0; x < 3; ++x) {
        // Pixel bytes run blue, green, red, so pixel[2] holds the red 10 x.
        std::uint8_t* pixel = image.row(y) + x * 3;
        pixel[0] = 5;
        pixel[1] = static_cast<std::uint8_t>(20 * y);
        pixel[2] = static_cast<std::uint8_t>(10 * x);
      }
    }
    const std::string name = dir_.file("pic.bmp");
    // Written through the BMP format with flags 0; a nonzero return marks the test failed.
    EXPECT_EQ(zet::still::stillFormatNamed("bmp")->write(name.c_str(), image, 0), 0);
    return name;
  }

  // A grey movie of 16 x 16 at 30 frames a second.
  std::string writeMovie(std::uint32_t frames) {
    zet::testing::TestMovie movie;
    for (std::uint32_t k = 1; k <= frames; ++k) {
      // Every pixel of frame k has luma 20 k, so six frames run from 20 to 120.
      const auto luma = zet::testing::rawPlane(16, 16, [k](std::uint32_t, std::uint32_t) {
        return static_cast<std::uint8_t>(20 * k);
      }, false);
      const auto chroma =
          zet::testing::rawPlane(8, 8, [](std::uint32_t, std::uint32_t) { return std::uint8_t{128}; }, false);
      movie.frames.push_back({{}, zet::testing::videoData(luma, chroma, chroma), true});
    }
    const std::string name = dir_.file("clip.mvr");
    writeFile(name, zet::testing::buildMovraFile(movie));
    return name;
  }

  zet::testing::TempDir dir_;
};

TEST_F(MovraFramesTest, InfoPrintsTheRecordInItsOrderAndTheMessages) {
  const std::string source = writeBmp();
  const auto result = run("info " + source + " /F-40 /X1");
  ASSERT_EQ(result.status, 0) << result.err;
  const json out = json::parse(result.out);
  const char* order[] = {"opened", "name", "type_name", "true_color", "want_alpha", "type", "width", "height",
                         "source_width", "source_height", "has_sound", "has_alpha", "flags", "rate_code",
                         "rate_num", "rate_den", "play_num", "play_den", "source_num", "source_den", "frames",
                         "frames_read", "output_frames", "output_frame", "scaled_width", "scaled_height", "bits",
                         "frame_bytes", "file_size", "source_frames", "last_frame", "palette_changed", "messages"};
  std::size_t i = 0;
  // Walking the ordered_json in print order checks the order; the count check after the loop
  // catches keys missing at the end.
  for (auto it = out.begin(); it != out.end(); ++it, ++i) {
    ASSERT_LT(i, std::size(order));
    EXPECT_EQ(it.key(), order[i]);
  }
  EXPECT_EQ(i, std::size(order));
  EXPECT_EQ(out["type_name"], "BMP still image");
  // A still image is reported with play_num 25.
  EXPECT_EQ(out["play_num"], 25);
  EXPECT_EQ(out["width"], 3);
  EXPECT_EQ(out["messages"], json::array());
}

TEST_F(MovraFramesTest, GetWritesTheWindowTopDownAndRepeatsAfterReset) {
  const std::string source = writeBmp();
  const std::string frames = dir_.file("frames.bgra");
  // /X1 /W2 takes a window 2 pixels wide from column 1; the still gives one frame, and --reset
  // makes it come again, so two are delivered.
  const auto result = run("get " + source + " " + frames + " --reset /X1 /W2");
  ASSERT_EQ(result.status, 0) << result.err;
  const json out = json::parse(result.out);
  EXPECT_EQ(out["delivered"], 2);
  EXPECT_EQ(out["width"], 2);
  EXPECT_EQ(out["height"], 2);
  // frame_bytes holds one entry for each delivered frame.
  EXPECT_EQ(out["frame_bytes"].size(), 2u);
  const std::string bytes = readFile(frames);
  // 2 frames × 2 × 2 pixels × 4 bytes = 32.
  ASSERT_EQ(bytes.size(), 2u * 2 * 2 * 4);
  // Row 0 from column 1: (10, 0, 5), then (20, 0, 5); row 1 green 20.
  EXPECT_EQ(bytes.substr(0, 8), std::string("\x05\x00\x0A\x00\x05\x00\x14\x00", 8));
  EXPECT_EQ(bytes.substr(8, 4), std::string("\x05\x14\x0A\x00", 4));
  // The frame delivered after the reset repeats the first 16 bytes exactly.
  EXPECT_EQ(bytes.substr(16), bytes.substr(0, 16));
}

TEST_F(MovraFramesTest, GetFollowsTheRateConversion) {
  const std::string source = writeMovie(6);
  const auto result = run("get " + source + " " + dir_.file("out.bgra") + " /A15 /S2");
  ASSERT_EQ(result.status, 0) << result.err;
  const json out = json::parse(result.out);
  EXPECT_EQ(out["output_frames"], 2);
  EXPECT_EQ(out["delivered"], 2);
  EXPECT_EQ(out["frames_read"], 3);  // frame 2, then 3 dropped for 4
  EXPECT_EQ(out["messages"][0], json::array({0, "Processing frame 1 of 3..."}));
  EXPECT_EQ(out["messages"][1], json::array({1, "Skipping frame 1..."}));
  // 2 frames × 16 × 16 pixels × 4 bytes = 2048.
  EXPECT_EQ(readFile(dir_.file("out.bgra")).size(), 2u * 16 * 16 * 4);
}

// 8-bit frames: the palette, then the indices, rows top-down without padding.
TEST_F(MovraFramesTest, GetWritesEightBitFramesAsPaletteAndIndices) {
  const std::string source = writeBmp();
  const auto result = run("get " + source + " " + dir_.file("out.pal8") + " /Z2 /D2");
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(json::parse(result.out)["true_color"], 0);
  const std::string bytes = readFile(dir_.file("out.pal8"));
  // A palette of 256 entries of 3 bytes, 768 bytes, then 3 × 2 = 6 one-byte indices.
  ASSERT_EQ(bytes.size(), 768u + 3 * 2);
  // Six colours, each in an entry of its own, exact to 6 bits.
  for (std::uint32_t y = 0; y < 2; ++y) {
    for (std::uint32_t x = 0; x < 3; ++x) {
      // Each row of indices starts 3 bytes after the last, with no padding.
      const auto index = static_cast<std::uint8_t>(bytes[768 + 3 * y + x]);
      const int expected[3] = {static_cast<int>(10 * x), static_cast<int>(20 * y), 5};
      for (int c = 0; c < 3; ++c) {
        // Each channel of the pixel's palette entry must lie within 3 of its BMP value.
        EXPECT_NEAR(static_cast<std::uint8_t>(bytes[3 * index + c]), expected[c], 3) << x << "," << y;
      }
    }
  }
}

TEST_F(MovraFramesTest, FailuresAndUsage) {
  const std::string source = writeBmp();
  // Exit 2 cases are usage errors: a stray argument, --reset with info, a missing file or output
  // name, and an unknown subcommand.
  struct Case {
    std::string arguments;
    int status;
  } cases[] = {
      {"info " + dir_.file("missing.bmp"), 1},
      {"get " + dir_.file("missing.bmp") + " " + dir_.file("x"), 1},
      {"info " + source + " leftover", 2},     // not a switch
      {"info " + source + " --reset", 2},
      {"info", 2},
      {"get " + source, 2},
      {"show " + source, 2},
  };
  for (const Case& c : cases) {
    const auto result = run(c.arguments);
    EXPECT_EQ(result.status, c.status) << c.arguments << "\n" << result.err;
    // Only the exit-1 cases are parsed: the record must say opened false, and its first message
    // must be of kind 2.
    if (c.status == 1) {
      const json out = json::parse(result.out);
      EXPECT_EQ(out["opened"], false);
      EXPECT_EQ(out["messages"][0][0], 2);
    }
  }
}

// The output rule of every tool: never over the source, never over an
// existing file unasked (standard input is no terminal here, so no question).
TEST_F(MovraFramesTest, GetNeverWritesOverItsSourceNorAnExistingFileUnasked) {
  const std::string source = writeMovie(2);
  const std::string movie = readFile(source);
  // The source as output is refused even with --overwrite, and the message names the file.
  auto result = run("get " + source + " " + source + " --overwrite");
  EXPECT_EQ(result.status, 1);
  EXPECT_NE(result.err.find("clip.mvr"), std::string::npos) << result.err;
  EXPECT_EQ(readFile(source), movie);

  const std::string out = dir_.file("out.bgra");
  writeFile(out, "keep");
  // There is no terminal to ask, so the existing file is kept and the run fails.
  result = run("get " + source + " " + out);
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(readFile(out), "keep");
  result = run("get " + source + " " + out + " --overwrite");
  ASSERT_EQ(result.status, 0) << result.err;
  // 2 frames × 16 × 16 pixels × 4 bytes = 2048.
  EXPECT_EQ(readFile(out).size(), 2u * 16 * 16 * 4);
}

}  // namespace
