// Our JPEG files against the peer programs: djpeg reads every one without
// a word, and at each quality our files are as large and as faithful as
// cjpeg's with the same tables and 4:2:0 sampling.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "tests/tools/movra_still_support.h"

namespace zet::still_tool::testing {
namespace {

// Peak signal-to-noise ratio of `decoded` against `source` over all samples.
double psnr(const std::string& source, const std::string& decoded) {
  EXPECT_EQ(source.size(), decoded.size());
  double squares = 0;
  for (std::size_t i = 0; i < std::min(source.size(), decoded.size()); ++i) {
    const double difference = static_cast<unsigned char>(source[i]) - static_cast<unsigned char>(decoded[i]);
    squares += difference * difference;
  }
  if (squares == 0) return 99;
  return 10 * std::log10(255.0 * 255.0 * static_cast<double>(source.size()) / squares);
}

class MovraStillJpegTest : public MovraStillTest {
 protected:
  void SetUp() override {
    for (const char* peer : {"cjpeg", "djpeg", "ppmtoppm", "pamcut"}) {
      if (!havePeer(peer)) GTEST_SKIP() << peer << " is not installed (libjpeg-turbo-progs, netpbm)";
    }
  }

  // djpeg's decode of `jpeg`, which must succeed without a message; `grey`
  // tells whether it was a one-component file.
  std::string djpegSamples(const std::string& jpeg, bool* grey = nullptr) {
    const std::string decodedFile = dir_.file("djpeg.pnm");
    const ToolRun decode = run("djpeg", "-outfile " + decodedFile + " " + jpeg);
    EXPECT_EQ(decode.status, 0) << jpeg << ": " << decode.err;
    EXPECT_EQ(decode.err, "") << jpeg;
    if (grey != nullptr) *grey = zet::testing::readFile(decodedFile).rfind("P5", 0) == 0;
    return parseNetpbm(run("ppmtoppm", "<" + decodedFile).out).samples;
  }

  struct Outcome {
    std::size_t bytes;
    double psnr;
    bool grey;
  };

  Outcome ours(const std::string& source, int quality) {
    const std::string file = dir_.file("ours.jpg");
    const ToolRun encoded = still("encode " + source + " " + file + " --quality " + std::to_string(quality) + " --overwrite");
    EXPECT_EQ(encoded.status, 0) << source << ": " << encoded.err;
    return outcome(source, file);
  }

  Outcome peers(const std::string& source, int quality, bool grey) {
    const std::string file = dir_.file("peer.jpg");
    const std::string sampling = grey ? "-grayscale" : "-sample 2x2";
    const ToolRun encoded =
        run("cjpeg", "-quality " + std::to_string(quality) + " " + sampling + " -outfile " + file + " " + source);
    EXPECT_EQ(encoded.status, 0) << source << ": " << encoded.err;
    return outcome(source, file);
  }

  std::string crop(const char* photo, const std::string& geometry, const std::string& name) {
    const std::string file = dir_.file(name);
    const ToolRun cut = run("pamcut", geometry + " " + ZET_SOURCE_DIR + "/tools/sample-scene/media/" + photo + " >" + file);
    EXPECT_EQ(cut.status, 0) << cut.err;
    return file;
  }

 private:
  Outcome outcome(const std::string& source, const std::string& jpeg) {
    bool grey = false;
    const std::string samples = djpegSamples(jpeg, &grey);
    return {zet::testing::readFile(jpeg).size(), psnr(parseNetpbm(zet::testing::readFile(source)).samples, samples), grey};
  }
};

// Pictures of few colours (through a colour table) and many, grey ones as
// one component, and sizes that leave partial and filler blocks.
TEST_F(MovraStillJpegTest, DjpegReadsOurFilesAsFaithfulAsThePeers) {
  zet::testing::writeFile(dir_.file("dot.ppm"), ppm(1, 1, [](auto, auto) { return 0xC08040u; }));
  zet::testing::writeFile(dir_.file("odd.ppm"), ppm(17, 9, [](auto x, auto y) { return (x * 15) << 16 | (y * 28) << 8 | 0x40; }));
  const std::string photo = writePhotoCrop();
  const struct {
    std::string source;
    bool grey;
  } cases[] = {
      {sources_("mono.ppm"), true}, {sources_("grey.ppm"), true},  {sources_("c13.ppm"), false},
      {sources_("c200.ppm"), false}, {sources_("rgb.ppm"), false}, {photo, false},
      {dir_.file("dot.ppm"), false}, {dir_.file("odd.ppm"), false},
  };
  for (const auto& c : cases) {
    for (int quality : {20, 75, 100}) {
      const Outcome our = ours(c.source, quality);
      const Outcome peer = peers(c.source, quality, c.grey);
      EXPECT_EQ(our.grey, c.grey) << c.source;
      EXPECT_GE(our.psnr, peer.psnr - 0.2) << c.source << " at quality " << quality;
    }
  }
}

TEST_F(MovraStillJpegTest, SizeAndPsnrMatchThePeerWithTheSameTables) {
  const std::string small = writePhotoCrop();
  // An odd size, so that the last MCUs hold partial and filler blocks.
  const std::string large = crop("hubble_deep_field.ppm", "-left 120 -top 90 -width 517 -height 389", "large.ppm");
  for (const std::string& source : {small, large}) {
    for (int quality : {50, 75, 90, 100}) {
      const Outcome our = ours(source, quality);
      const Outcome peer = peers(source, quality, false);
      EXPECT_NEAR(static_cast<double>(our.bytes), static_cast<double>(peer.bytes), 0.03 * static_cast<double>(peer.bytes))
          << source << " at quality " << quality;
      EXPECT_GE(our.psnr, peer.psnr - 0.2) << source << " at quality " << quality;
    }
  }
}

}  // namespace
}  // namespace zet::still_tool::testing
