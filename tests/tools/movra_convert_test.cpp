// movra-convert, run as the user runs it: an AVI source made in code
// written as AVI with raw or sound input's sound, as numbered pictures and as a flic, read back
// by our readers; the overwrite question; bad arguments.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/support/media_fixtures.h"
#include "tests/support/temp_dir.h"
#include "tests/support/tool_run.h"
#include "tests/zetutil/media/avi/avi_writer_fixture.h"
#include "zetutil.h"

namespace {

using json = nlohmann::ordered_json;
using zet::avi::testing::expectedBgr;
using zet::avi::testing::makeMovie;
using zet::avi::testing::pictureBgr;
using zet::avi::testing::TestMovie;
using zet::testing::readFile;
using zet::testing::writeFile;

class MovraConvertTest : public ::testing::Test {
 protected:
  // Each test gets this source written afresh before it runs; a zero return from writeMovie stops
  // the test at once, since every test converts source_.
  void SetUp() override {
    // No windows (no codec dialog, questions on the terminal), no settings of the user's.
    setenv("ZET_NO_GUI", "1", 1);
    // The settings file named here sits in the test's own temporary folder.
    setenv("ZET_WIN_INI", dir_.file("win.ini").c_str(), 1);
    // Unset so that a codec named in the caller's environment cannot reach the tool; the tests
    // choose codecs with --codec.
    unsetenv("ZET_AVI_CODEC");
    source_ = dir_.file("source.avi");
    ASSERT_GT(zet::avi::testing::writeMovie(source_, movie_, {}), 0u);
  }

  // Runs the built movra-convert with one argument string inside the test's folder, and gives back
  // its exit status, standard output and standard error.
  zet::testing::ToolRun run(const std::string& arguments) {
    return zet::testing::runTool(MOVRA_CONVERT_PATH, arguments, dir_);
  }

  zet::testing::TempDir dir_;
  // 10 frames of 32-bit pixels at 15 a second.
  TestMovie movie_ = makeMovie(32, 10);
  std::string source_;
};

TEST_F(MovraConvertTest, WritesAnAviWithTheSoundItAsksFor) {
  std::string sound(200000, '\0');
  // A byte ramp whose step pattern shifts every 256 bytes, so bytes taken from the wrong offset do
  // not match by chance.
  for (std::size_t i = 0; i < sound.size(); ++i) sound[i] = static_cast<char>(i * 13 + i / 256);
  writeFile(dir_.file("sound.raw"), sound);
  const std::string out = dir_.file("out.avi");
  // Raw sound carries no format, so --pcm gives it: 22050 Hz, 16 bits, 2 channels.
  const auto result = run(source_ + " " + out + " --sound " + dir_.file("sound.raw") + " --pcm 22050:16:2");
  ASSERT_EQ(result.status, 0) << result.err << result.out;
  // ordered_json keeps keys in the order they were printed, so the key list below checks the
  // tool's order as well as the names.
  const json printed = json::parse(result.out);
  std::vector<std::string> keys;
  for (const auto& item : printed.items()) keys.push_back(item.key());
  EXPECT_EQ(keys, (std::vector<std::string>{"created", "frames", "size", "kind", "depth", "failed", "name",
                                            "first_name", "description", "messages"}));
  EXPECT_EQ(printed["created"], true);
  EXPECT_EQ(printed["frames"], 10);
  EXPECT_EQ(printed["kind"], 128);
  // The source holds 32-bit pixels, but the written frames are reported at 24 bits.
  EXPECT_EQ(printed["depth"], 24);
  EXPECT_EQ(printed["size"], std::filesystem::file_size(out));
  EXPECT_EQ(printed["description"], "out.avi");
  // Media input's progress, and nothing else.
  ASSERT_EQ(printed["messages"].size(), 10u);
  EXPECT_EQ(printed["messages"][9], json::parse(R"([0, "Processing frame 10 of 10..."])"));

  const auto reader = zet::avi::testing::openAvi(out);
  ASSERT_TRUE(reader);
  ASSERT_EQ(reader->frameCount(), 10u);
  for (std::uint32_t f = 0; f < 10; ++f) {
    ASSERT_TRUE(reader->decodeFrame(f));
    EXPECT_EQ(pictureBgr(reader->picture()), expectedBgr(movie_, f)) << f;
  }
  // 10 frames of 1/15 s: 58800 bytes, the start of the file.
  std::vector<std::uint8_t> readBack(reader->soundBytes());
  // 22050 Hz × 2 bytes × 2 channels is 88200 bytes a second; 10/15 of a second of that is 58800,
  // well short of the 200000 bytes written.
  ASSERT_EQ(readBack.size(), 58800u);
  reader->readSound(0, readBack);
  EXPECT_EQ(std::string(readBack.begin(), readBack.end()), sound.substr(0, 58800));
}

TEST_F(MovraConvertTest, TakesItsSoundFromSoundInputWithItsSwitches) {
  const std::string wav = dir_.file("a tone.wav");
  zet::testing::writeWav(wav, 11025, 1, 16, 2.0);
  const std::string out = dir_.file("out.avi");
  // The single quotes hand --sound one value: the file name, quoted because it holds a space,
  // followed by sound input's /S100 switch.
  const auto result = run(source_ + " " + out + " --sound '\"" + wav + "\" /S100'");
  ASSERT_EQ(result.status, 0) << result.err << result.out;

  // What sound input itself gives from 100 ms on, in the source's format.
  SFile* sound = SFileOpen(wav.c_str(), 0, 0, 0, 100, 0, 0, 0, 0, 0, nullptr);
  ASSERT_NE(sound, nullptr);
  // 44100 bytes is two seconds of 11025 Hz 16-bit mono, the whole tone; SFileGet returns how many
  // bytes it filled, and the vector shrinks to that count.
  std::vector<std::uint8_t> expected(44100);
  expected.resize(SFileGet(sound, expected.data(), static_cast<std::uint32_t>(expected.size())));
  SFileClose(sound);

  const auto reader = zet::avi::testing::openAvi(out);
  ASSERT_TRUE(reader);
  // 10 frames of 1/15 s at 11025 Hz, 16-bit mono.
  std::vector<std::uint8_t> readBack(reader->soundBytes());
  // 11025 Hz × 2 bytes is 22050 bytes a second; 10/15 of a second gives 14700.
  ASSERT_EQ(readBack.size(), 14700u);
  reader->readSound(0, readBack);
  // Only the span the ten frames cover is compared.
  expected.resize(readBack.size());
  EXPECT_EQ(readBack, expected);

  // A sound file that cannot be opened is a failure, exit 1, not a usage error.
  EXPECT_EQ(run(source_ + " " + dir_.file("none.avi") + " --sound " + dir_.file("missing.wav")).status, 1);
}

TEST_F(MovraConvertTest, WritesNumberedPicturesAndAFlic) {
  // The asserted names show three pictures, numbered from 0 in a one-digit field, and no fourth.
  auto result = run(source_ + " " + dir_.file("shot.png") + " /S3 /E5");
  ASSERT_EQ(result.status, 0) << result.err << result.out;
  json printed = json::parse(result.out);
  EXPECT_EQ(printed["name"], dir_.file("shot%01i.png"));
  EXPECT_EQ(printed["first_name"], "shot0.png");
  EXPECT_EQ(printed["description"], "shot0.png to shot2.png");
  EXPECT_FALSE(std::filesystem::exists(dir_.file("shot3.png")));
  EXPECT_TRUE(std::filesystem::exists(dir_.file("shot2.png")));

  // Kinds that store palette indices take 8-bit frames with palettes built from the source.
  for (const char* name : {"anim.flc", "anim.gif"}) {
    result = run(source_ + " " + dir_.file(name));
    ASSERT_EQ(result.status, 0) << name << result.err << result.out;
    printed = json::parse(result.out);
    EXPECT_EQ(printed["depth"], 8) << name;
  }
  // Ten frames need a two-digit number, so the last GIF is anim09.gif.
  EXPECT_TRUE(std::filesystem::exists(dir_.file("anim09.gif")));
  FlicReader* reader = ZetFlicOpen(dir_.file("anim.flc").c_str());
  ASSERT_TRUE(reader);
  EXPECT_EQ(reader->frames, 10u);
  ZetFlicClose(reader);

  // /Z asks for 8-bit frames for any kind: RLE8 then takes them.
  result = run(source_ + " " + dir_.file("rle.avi") + " --codec rle8 /Z1");
  ASSERT_EQ(result.status, 0) << result.err << result.out;
  EXPECT_EQ(json::parse(result.out)["depth"], 8);
  const auto avi = zet::avi::testing::openAvi(dir_.file("rle.avi"));
  ASSERT_TRUE(avi);
  EXPECT_EQ(avi->frameCount(), 10u);
}

TEST_F(MovraConvertTest, AnExistingOutputIsAskedAboutAndKeptWhenNoOneAnswers) {
  const std::string out = dir_.file("out.avi");
  writeFile(out, "the older file");
  auto result = run(source_ + " " + out);
  // No one answers the overwrite question, which is reported as message [3, null], so the tool
  // stops with exit 1 and leaves the older file.
  EXPECT_EQ(result.status, 1);
  json printed = json::parse(result.out);
  EXPECT_EQ(printed["created"], false);
  EXPECT_EQ(printed["messages"], json::parse("[[3, null]]"));
  EXPECT_EQ(readFile(out), "the older file");

  // --overwrite skips the question; the RLE8 failure still leaves the older file as it was.
  result = run(source_ + " " + out + " --overwrite --codec rle8");
  EXPECT_EQ(result.status, 1) << "RLE8 takes 8-bit frames only";
  printed = json::parse(result.out);
  EXPECT_EQ(printed["messages"], json::parse(R"([[2, "Error creating the output AVI file."]])"));
  EXPECT_EQ(readFile(out), "the older file");

  result = run(source_ + " " + out + " --overwrite --codec mjpg");
  EXPECT_EQ(result.status, 0) << result.err;
  // The written file holds MJPG, the codec's four-character code, somewhere in its bytes.
  EXPECT_NE(readFile(out).find("MJPG"), std::string::npos);
}

TEST_F(MovraConvertTest, RefusesBadArgumentsAndReportsFailures) {
  const std::string out = dir_.file("x.avi");
  // Exit 2 marks usage errors: an unknown codec, a switch that sound input refuses, a 12-bit
  // --pcm, a --pcm without channels, a bad switch and a missing output name.
  for (const std::string& arguments :
       {source_ + " " + out + " --codec xvid", source_ + " " + out + " --sound '" + source_ + " /Q5'",
        source_ + " " + out + " --sound " + source_ + " --pcm 22050:12:2",
        source_ + " " + out + " --sound " + source_ + " --pcm 22050:16", source_ + " " + out + " /?9",
        std::string(source_)}) {
    EXPECT_EQ(run(arguments).status, 2) << arguments;
  }
  // Failures after the arguments parse give exit 1: a missing source, an output whose extension
  // names no kind, and the source as its own output even with --overwrite.
  EXPECT_EQ(run(dir_.file("missing.avi") + " " + out).status, 1);
  EXPECT_EQ(run(source_ + " " + dir_.file("x.txt")).status, 1);
  EXPECT_EQ(run(source_ + " " + source_ + " --overwrite").status, 1) << "never over its source";
  // None of the runs above left x.avi behind.
  EXPECT_FALSE(std::filesystem::exists(out));
}

}  // namespace
