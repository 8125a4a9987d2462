// movra-still's flic verbs, run as the user runs them.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

namespace {

using zet::testing::readFile;
using zet::testing::writeFile;

// status stays -1 when the process did not exit normally.
struct ToolRun {
  int status = -1;
  std::string out, err;
};

class MovraStillFlicTest : public ::testing::Test {
 protected:
  // The shell splits arguments as written, and standard input comes from /dev/null so the tool
  // cannot wait on a terminal.
  ToolRun run(const std::string& arguments) {
    const std::string outName = dir_.file("stdout.txt");
    const std::string errName = dir_.file("stderr.txt");
    const std::string command =
        std::string(MOVRA_STILL_PATH) + " " + arguments + " </dev/null >" + outName + " 2>" + errName;
    const int result = std::system(command.c_str());
    // WIFEXITED is false for a process ended by a signal; that case reports -1 instead of an exit
    // code.
    return {WIFEXITED(result) ? WEXITSTATUS(result) : -1, readFile(outName), readFile(errName)};
  }

  // A raw PPM whose pixel i has the colour colours[pixels[i]].
  std::string writePpm(const std::string& name, int width, int height, const std::vector<int>& pixels,
                       const std::vector<std::string>& colours) {
    // Builds a raw P6 header with maxval 255; each entry of colours must be exactly three bytes.
    std::string file = "P6\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n";
    for (int pixel : pixels) file += colours[static_cast<std::size_t>(pixel)];
    writeFile(dir_.file(name), file);
    return dir_.file(name);
  }

  zet::testing::TempDir dir_;
};

TEST_F(MovraStillFlicTest, EncodesInspectsAndDecodesAnAnimation) {
  // Each colour is built with an explicit length of 3, so an embedded zero byte does not cut the
  // string short.
  const std::vector<std::string> colours = {{"\x10\x20\x30", 3}, {"\xff\x00\x00", 3}, {"\x00\xff\x7f", 3}};
  // Three 6 x 2 frames of 12 pixels each; the later frames change only some pixels of the one
  // before.
  const std::vector<std::vector<int>> frames = {
      {0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1},
      {0, 0, 2, 2, 0, 0, 1, 1, 1, 1, 1, 1},
      {2, 2, 2, 2, 2, 2, 1, 0, 1, 0, 1, 0},
  };
  std::string inputs;
  for (std::size_t frame = 0; frame < frames.size(); ++frame) {
    inputs += " " + writePpm("in" + std::to_string(frame) + ".ppm", 6, 2, frames[frame], colours);
  }
  const std::string flic = dir_.file("out.FLI");
  // flic-info reports the code as given alongside the speed of 33 that the tool derives from it.
  ASSERT_EQ(run("flic-encode " + flic + " --speed -3337" + inputs).status, 0);

  const ToolRun info = run("flic-info " + flic);
  EXPECT_EQ(info.status, 0);
  EXPECT_EQ(info.out, "{\"width\":6,\"height\":2,\"frames\":3,\"speed\":33,\"rate_code\":-3337}\n");

  // The decoder numbers its output files from 1 with four digits, frame0001.pam onward, each an
  // RGB PAM.
  ASSERT_EQ(run("flic-decode " + flic + " " + dir_.file("frame")).status, 0);
  for (std::size_t frame = 0; frame < frames.size(); ++frame) {
    std::string expected = "P7\nWIDTH 6\nHEIGHT 2\nDEPTH 3\nMAXVAL 255\nTUPLTYPE RGB\nENDHDR\n";
    for (int pixel : frames[frame]) expected += colours[static_cast<std::size_t>(pixel)];
    // Building the name as frame000 plus one digit works only while there are fewer than ten
    // frames.
    EXPECT_EQ(readFile(dir_.file("frame000" + std::to_string(frame + 1) + ".pam")), expected) << frame;
  }
  // No frame is written past the three encoded.
  EXPECT_FALSE(std::filesystem::exists(dir_.file("frame0004.pam")));
}

TEST_F(MovraStillFlicTest, TellsFileProblemsFromCommandLineProblems) {
  std::vector<std::string> manyColours;
  std::vector<int> allOfThem;
  // Pairing colour with colour >> 8 gives 258 distinct colours, one for each pixel of the 129 x 2
  // picture.
  for (int colour = 0; colour < 258; ++colour) {
    manyColours.push_back(std::string{static_cast<char>(colour), static_cast<char>(colour >> 8), '\0'});
    allOfThem.push_back(colour);
  }
  const std::string many = writePpm("many.ppm", 129, 2, allOfThem, manyColours);
  const std::string small = writePpm("small.ppm", 2, 1, {0, 1}, manyColours);
  const std::string odd = writePpm("odd.ppm", 3, 1, {0, 1, 0}, manyColours);
  const std::string out = dir_.file("out.flc");
  struct Case {
    std::string arguments;
    int status;
  };
  // The first six cases are problems with files and expect 1; the last four are problems with the
  // command line and expect 2.
  const Case cases[] = {
      {"flic-encode " + out + " " + many, 1},
      {"flic-encode " + out + " " + small + " " + odd, 1},
      {"flic-encode " + out + " " + odd, 1},
      {"flic-encode " + out + " " + dir_.file("missing.ppm"), 1},
      {"flic-info " + small, 1},
      {"flic-decode " + small + " " + dir_.file("x"), 1},
      {"flic-encode " + dir_.file("out.gif") + " " + small, 2},
      {"flic-encode " + out + " --speed fast " + small, 2},
      {"flic-encode " + out, 2},
      {"flic-info", 2},
  };
  for (const Case& c : cases) EXPECT_EQ(run(c.arguments).status, c.status) << c.arguments;
  // No failing encode may leave the output file behind.
  EXPECT_FALSE(std::filesystem::exists(out));
}

// Every frame's name is checked before the first is written, so a refusal
// leaves the folder as it was; the animation is a file like any other.
TEST_F(MovraStillFlicTest, FramesAndAnimationsNeverReplaceAnExistingFileUnasked) {
  const std::vector<std::string> colours = {{"\x10\x20\x30", 3}, {"\xff\x00\x00", 3}};
  const std::string first = writePpm("a.ppm", 2, 1, {0, 1}, colours);
  const std::string second = writePpm("b.ppm", 2, 1, {1, 0}, colours);
  const std::string flic = dir_.file("out.flc");
  ASSERT_EQ(run("flic-encode " + flic + " " + first + " " + second).status, 0);
  const std::string flicBytes = readFile(flic);
  const std::string frame2 = dir_.file("frame0002.pam");
  // A frame file already in place makes the decode below refuse.
  writeFile(frame2, "precious");
  const struct {
    std::string arguments, message;
  } cases[] = {
      {"flic-encode " + flic + " " + second, flic + " exists; give --overwrite to replace it"},
      {"flic-encode " + first + ".flc " + first + ".flc --overwrite",
       first + ".flc is the input " + first + ".flc; choose another output name"},
      {"flic-decode " + flic + " " + dir_.file("frame"), frame2 + " exists; give --overwrite to replace it"},
      {"flic-decode " + flic + " " + dir_.file("frame") + " --max-pixels 1",
       flic + ": the picture is 2 x 1 pixels, more than the limit of 1 (--max-pixels)"},
  };
  // The copy is written only now, so the case that uses it as both input and output finds it
  // present.
  writeFile(first + ".flc", flicBytes);
  for (const auto& c : cases) {
    const ToolRun result = run(c.arguments);
    EXPECT_EQ(result.status, 1) << c.arguments;
    EXPECT_EQ(result.err, "movra-still: " + c.message + "\n") << c.arguments;
  }
  // Every refusal leaves the animation, the existing frame and the free frame name as they were.
  EXPECT_EQ(readFile(flic), flicBytes);
  EXPECT_EQ(readFile(frame2), "precious");
  EXPECT_FALSE(std::filesystem::exists(dir_.file("frame0001.pam")));

  // A limit of 2 admits the 2 x 1 picture that a limit of 1 refused.
  ASSERT_EQ(run("flic-decode " + flic + " " + dir_.file("frame") + " --overwrite --max-pixels 2").status, 0);
  EXPECT_NE(readFile(frame2), "precious");
  EXPECT_EQ(run("flic-encode " + flic + " " + second + " --overwrite").status, 0);
  // Re-encoding from the second frame alone gives different bytes, which shows --overwrite
  // replaced the file.
  EXPECT_NE(readFile(flic), flicBytes);
}

}  // namespace
