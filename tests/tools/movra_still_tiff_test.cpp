// movra-still's TIFF files checked against libtiff's tools and netpbm's
// converters when they are installed: their files decode to their pixels
// in ours, and ours pass their checks with our pixels.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/temp_dir.h"
#include "tests/tools/movra_still_support.h"

namespace {

using namespace zet::still_tool::testing;

// Black and white runs of every length from 1 to past 2560 in both
// colours, each row taking on where the one before stopped, so every code
// of the CCITT tables is used; `inverted` starts with white.
std::string longRunsPicture(bool inverted) {
  constexpr std::uint32_t kWidth = 2700, kHeight = 24;
  std::vector<std::uint32_t> lengths;
  for (std::uint32_t run = 1; run < 64; ++run) lengths.push_back(run);
  for (std::uint32_t m = 1; m <= 42; ++m) lengths.push_back(64 * m + m % 64);
  std::vector<bool> black(std::size_t{kWidth} * kHeight);
  std::size_t next = 0;
  bool colour = !inverted;
  for (std::size_t at = 0; at < black.size();) {
    // Past the row's end a run goes on in the next row; the odd number of
    // lengths gives every length to both colours.
    const std::size_t run = lengths[next++ % lengths.size()];
    for (std::size_t i = at; i < std::min(black.size(), at + run); ++i) black[i] = colour;
    at += run;
    colour = !colour;
  }
  return ppm(kWidth, kHeight, [&](auto x, auto y) { return black[std::size_t{y} * kWidth + x] ? 0u : 0xFFFFFFu; });
}

class MovraStillTiffTest : public MovraStillTest {
 protected:
  void SetUp() override {
    for (const char* peer : {"pamtotiff", "tifftopnm", "tiffcp", "tiffinfo", "ppmtopgm", "pgmtopbm", "pamdepth", "ppmtoppm",
                             "pamcut", "pnmquant"}) {
      if (!havePeer(peer)) GTEST_SKIP() << peer << " is not installed (netpbm, libtiff-tools)";
    }
    zet::testing::writeFile(sources_("runs.ppm"), longRunsPicture(false));
    zet::testing::writeFile(sources_("runs-white-first.ppm"), longRunsPicture(true));
    writePhotoIn256Colours();
    photo_ = writePhotoCrop();
  }

  std::string source(const std::string& name) const { return name == "photo.ppm" ? photo_ : sources_(name); }

  // The peer's decode of a TIFF file as 8-bit RGB, 16-bit samples rounded.
  Picture peerDecode(const std::string& file) {
    const ToolRun read = run("tifftopnm", "-byrow " + file + " | ppmtoppm | pamdepth 255");
    EXPECT_EQ(read.status, 0) << file << ": " << read.err;
    return parseNetpbm(read.out);
  }

  std::string photo_;
};

// pamtotiff's codings from palette, grey, 16-bit, RGB and bilevel sources.
TEST_F(MovraStillTiffTest, PamtotiffFilesDecodeAsThePeerDecodesThem) {
  const std::string bilevel = "ppmtopgm | pgmtopbm -threshold | pamtotiff ";
  const struct {
    std::string maker;
    const char* source;
  } cases[] = {
      {"pamtotiff -none", "c13.ppm"},          {"pamtotiff -packbits", "c13.ppm"},
      {"pamtotiff -lzw", "photo256.ppm"},      {"pamtotiff -lzw -predictor 2", "rgb.ppm"},
      {"pamtotiff -flate", "c200.ppm"},        {"pamtotiff -flate -predictor 2", "photo.ppm"},
      {"pamtotiff -none", "rgb.ppm"},          {"pamtotiff -packbits", "photo.ppm"},
      {"ppmtopgm | pamtotiff -lzw", "grey.ppm"},
      {"ppmtopgm | pamdepth 15 | pamtotiff -none", "grey.ppm"},
      {"ppmtopgm | pamdepth 65535 | pamtotiff -lzw -predictor 2", "grey.ppm"},
      {"pamdepth 65535 | pamtotiff -flate", "photo.ppm"},
      {"pamdepth 1000 | pamtotiff -none", "rgb.ppm"},  // 16-bit samples off the 257 steps
      {bilevel + "-none", "mono.ppm"},         {bilevel + "-packbits", "runs.ppm"},
      {bilevel + "-g3", "runs.ppm"},           {bilevel + "-g3 -2d", "runs.ppm"},
      {bilevel + "-g3 -fill", "runs-white-first.ppm"},
      {bilevel + "-g4", "runs.ppm"},           {bilevel + "-g4 -msb2lsb", "runs-white-first.ppm"},
      {bilevel + "-g3 -2d -lsb2msb", "photo.ppm"},
      {bilevel + "-g4 -miniswhite", "photo.ppm"},
  };
  for (const auto& c : cases) {
    const std::string file = dir_.file("peer.tif");
    const ToolRun made = run("cat", source(c.source) + " | " + c.maker + " >" + file);
    ASSERT_EQ(made.status, 0) << c.maker << ": " << made.err;
    const Picture expected = peerDecode(file);
    const Picture ours = decoded(file);
    EXPECT_EQ(ours.width, expected.width) << c.maker;
    EXPECT_TRUE(ours.samples == expected.samples) << c.maker << " " << c.source;
  }
}

// tiffcp rewrites a strip file in tiles, planes, big-endian order and other
// codings; each copy decodes to the peer's decode of the strips it came
// from (its tool reduces tiled 16-bit samples its own way, so the strips'
// decode is the reference).
TEST_F(MovraStillTiffTest, TiffcpLayoutsDecodeAsTheStripsTheyCameFrom) {
  const struct {
    const char* source;
    const char* options;
  } cases[] = {
      {"rgb.ppm", "-t -w 16 -l 16"},   {"rgb.ppm", "-p separate"},       {"photo.ppm", "-B"},
      {"photo.ppm", "-B -c lzw:2"},    {"photo.ppm", "-c zip:2"},        {"photo.ppm", "-t -p separate -B -c zip:2"},
      {"photo256.ppm", "-t -c lzw"},   {"c13.ppm", "-r 3 -c packbits"},  {"c200.ppm", "-t -B"},
      {"photo16", "-t -c lzw"}, {"photo16", "-B -c zip:2"},  {"grey16", "-t -w 32 -l 16 -B"},
      {"runs.ppm", "-c g4"},           {"runs.ppm", "-t -c g4"},         {"runs.ppm", "-c g3:2d:fill"},
      {"runs.ppm", "-f lsb2msb -c g3"},
  };
  const std::string base = dir_.file("base.tif");
  const std::string copy = dir_.file("copy.tif");
  for (const auto& c : cases) {
    const std::string name = c.source;
    std::string maker = "pamtotiff -none";
    if (name == "photo16") maker = "pamdepth 65535 | " + maker;
    if (name == "grey16") maker = "ppmtopgm | pamdepth 65535 | " + maker;
    if (name == "runs.ppm") maker = "ppmtopgm | pgmtopbm -threshold | " + maker;
    const std::string from = name == "photo16" ? photo_ : name == "grey16" ? sources_("grey.ppm") : source(name);
    ASSERT_EQ(run("cat", from + " | " + maker + " >" + base).status, 0) << name;
    const ToolRun copied = run("tiffcp", std::string(c.options) + " " + base + " " + copy);
    ASSERT_EQ(copied.status, 0) << c.options << ": " << copied.err;
    const Picture expected = peerDecode(base);
    const Picture ours = decoded(copy);
    EXPECT_EQ(ours.width, expected.width) << name << " " << c.options;
    EXPECT_TRUE(ours.samples == expected.samples) << name << " " << c.options;
  }
}

// Every depth and option the writer takes: libtiff's checker and converter
// read our files without a complaint and find our pixels.
TEST_F(MovraStillTiffTest, PeersReadOurTiffFiles) {
  const struct {
    const char* source;
    const char* options;
  } cases[] = {
      {"mono.ppm", "--bits 1 --option 0"},   {"mono.ppm", "--bits 1 --option 1"},  {"mono.ppm", "--bits 1 --option 2"},
      {"runs.ppm", "--bits 1 --option 3"},   {"runs.ppm", "--bits 1 --option 4"},  {"runs.ppm", "--bits 1 --option 5"},
      {"runs-white-first.ppm", "--bits 1 --option 3"}, {"runs-white-first.ppm", "--bits 1 --option 4"},
      {"runs-white-first.ppm", "--bits 1 --option 5"}, {"mono.ppm", "--bits 1 --option 52"},  // 4 with flags 16, 32
      {"c13.ppm", "--bits 4 --option 0"},    {"c13.ppm", "--bits 4 --option 1"},   {"c13.ppm", "--bits 4 --option 2"},
      {"c200.ppm", "--option 0"},            {"c200.ppm", ""},                      {"c200.ppm", "--option 2"},
      {"photo256.ppm", ""},                  {"rgb.ppm", "--option 0"},             {"rgb.ppm", ""},
      {"c13.ppm", "--bits 24"},              {"photo.ppm", ""},                     {"photo.ppm", "--option 0"},
  };
  for (const auto& c : cases) {
    const std::string file = dir_.file("ours.tif");
    const ToolRun encoded = still("encode " + source(c.source) + " " + file + " " + c.options + " --overwrite");
    ASSERT_EQ(encoded.status, 0) << c.source << " " << c.options << ": " << encoded.err;
    const ToolRun info = run("tiffinfo", "-D " + file);
    EXPECT_EQ(info.status, 0) << c.source << " " << c.options << ": " << info.err;
    const ToolRun read = run("tifftopnm", file + " | ppmtoppm");
    EXPECT_EQ(read.status, 0) << c.source << " " << c.options << ": " << read.err;
    for (const std::string& complaints : {info.err, read.err}) {
      EXPECT_EQ(complaints.find("arning"), std::string::npos) << c.source << " " << c.options << ": " << complaints;
      EXPECT_EQ(complaints.find("rror"), std::string::npos) << c.source << " " << c.options << ": " << complaints;
    }
    const Picture expected = parseNetpbm(zet::testing::readFile(source(c.source)));
    EXPECT_TRUE(parseNetpbm(read.out).samples == expected.samples) << c.source << " " << c.options;
    EXPECT_TRUE(decoded(file).samples == expected.samples) << c.source << " " << c.options;
  }
}

TEST_F(MovraStillTiffTest, TifAndTiffNameTheFormatWithLzwByDefault) {
  for (const char* name : {"a.tif", "b.TIFF"}) {
    const std::string file = dir_.file(name);
    ASSERT_EQ(still("encode " + sources_("c200.ppm") + " " + file).status, 0) << name;
    const ToolRun info = run("tiffinfo", file);
    EXPECT_NE(info.out.find("Compression Scheme: LZW"), std::string::npos) << info.out;
    EXPECT_EQ(still("probe " + file).out, "{\"format\":\"tiff\",\"width\":37,\"height\":11,\"bits\":8,\"alpha\":0}\n");
  }
  const ToolRun refused = still("encode " + sources_("c13.ppm") + " " + dir_.file("c.tif") + " --bits 4 --option 3");
  EXPECT_EQ(refused.status, 1);
  EXPECT_NE(refused.err.find("CCITT codings take 1-bit pictures only"), std::string::npos) << refused.err;
}

}  // namespace
