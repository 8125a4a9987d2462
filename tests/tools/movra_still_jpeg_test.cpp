// movra-still reading the JPEG files of the installed peers: cjpeg's
// baseline, progressive and restart variants at several samplings and
// qualities, and jpegtran's progressive rewrite, each decoded as djpeg's
// default decode does.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "tests/support/temp_dir.h"
#include "tests/tools/movra_still_support.h"

namespace {

using namespace zet::still_tool::testing;

// djpeg writes grey pictures as PGM: their samples as RGB triples.
Picture parsePeerDecode(const std::string& bytes) {
  // Anything that is not PGM goes to parseNetpbm as it is; PGM is relabelled P6 so the same parser
  // reads its header.
  if (bytes.rfind("P5", 0) != 0) return parseNetpbm(bytes);
  Picture grey = parseNetpbm("P6" + bytes.substr(2));
  std::string rgb;
  // The relabelled header leaves grey samples, one per pixel, so the first width times height
  // bytes are each repeated as an equal R, G, B triple.
  for (const char sample : grey.samples.substr(0, std::size_t{grey.width} * grey.height)) rgb.append(3, sample);
  grey.samples = rgb;
  return grey;
}

class MovraStillJpegTest : public MovraStillTest {
 protected:
  // photo-large.ppm: a crop of the photograph big enough for many MCU rows
  // and restart intervals; returns its name.
  std::string writeLargerPhotoCrop() {
    const std::string photo = dir_.file("photo-large.ppm");
    // This 413 x 301 crop is larger than the one writePhotoCrop makes, and its sizes are odd.
    const ToolRun cut = run("pamcut", std::string("-left 31 -top 17 -width 413 -height 301 ") + ZET_SOURCE_DIR +
                                          "/tools/sample-scene/media/coffee.ppm >" + photo);
    EXPECT_EQ(cut.status, 0) << cut.err;
    return photo;
  }
};

TEST_F(MovraStillJpegTest, PeerFilesDecodeAsThePeerDecodesThem) {
  for (const char* peer : {"cjpeg", "djpeg", "jpegtran", "pamcut"}) {
    // Skipping when any one peer is missing keeps the loop below from calling a tool that is
    // absent.
    if (!havePeer(peer)) GTEST_SKIP() << peer << " is not installed (libjpeg-turbo-progs, netpbm)";
  }
  const char* const makers[] = {
      "cjpeg -sample 2x2",  "cjpeg -sample 2x1",
      "cjpeg -sample 1x1",  "cjpeg -grayscale",
      "cjpeg -progressive", "cjpeg -restart 1",
      "cjpeg -quality 50",  "cjpeg -quality 95",
      "cjpeg -sample 1x2",  "cjpeg -grayscale -progressive -restart 2",
  };
  for (const std::string& photo : {writePhotoCrop(), writeLargerPhotoCrop()}) {
    std::vector<std::string> commands(std::begin(makers), std::end(makers));
    commands.push_back("cjpeg -quality 85 " + photo + " | jpegtran -progressive");
    for (std::string& command : commands) {
      // The jpegtran pipeline already names the photograph, so only commands without a pipe get it
      // appended.
      if (command.find('|') == std::string::npos) command += " " + photo;
      SCOPED_TRACE(command);
      const std::string jpeg = dir_.file("peer.jpg");
      // run puts the command in parentheses, so the redirection takes the output of a whole
      // pipeline.
      const ToolRun made = run(command, ">" + jpeg);
      ASSERT_EQ(made.status, 0) << made.err;
      const std::string reference = dir_.file("peer.pnm");
      const ToolRun peerDecode = run("djpeg", jpeg + " >" + reference);
      ASSERT_EQ(peerDecode.status, 0) << peerDecode.err;
      const Picture theirs = parsePeerDecode(zet::testing::readFile(reference));
      const Picture ours = decoded(jpeg);
      ASSERT_EQ(ours.width, theirs.width);
      ASSERT_EQ(ours.height, theirs.height);
      ASSERT_EQ(ours.samples.size(), theirs.samples.size());
      double squares = 0;
      int worst = 0;
      for (std::size_t i = 0; i < ours.samples.size(); ++i) {
        // Samples are read as unsigned bytes before subtracting, so each difference lies in -255
        // to 255.
        const int difference =
            static_cast<std::uint8_t>(ours.samples[i]) - static_cast<std::uint8_t>(theirs.samples[i]);
        squares += difference * difference;
        worst = std::max(worst, std::abs(difference));
      }
      const double psnr =
          squares == 0 ? 99 : 10 * std::log10(255.0 * 255.0 * static_cast<double>(ours.samples.size()) / squares);
      EXPECT_GE(psnr, 55.0);
      // Each sample must be within 4 of djpeg's value, as well as the whole picture meeting the
      // PSNR floor.
      EXPECT_LE(worst, 4);
    }
  }
}

TEST_F(MovraStillJpegTest, ArithmeticCodedFilesAreRefused) {
  for (const char* peer : {"cjpeg", "pamcut"}) {
    if (!havePeer(peer)) GTEST_SKIP() << peer << " is not installed (libjpeg-turbo-progs, netpbm)";
  }
  const std::string jpeg = dir_.file("arithmetic.jpg");
  ASSERT_EQ(run("cjpeg", "-arithmetic " + writePhotoCrop() + " >" + jpeg).status, 0);
  // Both probe and decode must refuse the arithmetic-coded file with status 1, and decode must
  // also print a message.
  EXPECT_EQ(still("probe " + jpeg).status, 1);
  const ToolRun decode = still("decode " + jpeg + " " + dir_.file("out.pam"));
  EXPECT_EQ(decode.status, 1);
  EXPECT_NE(decode.err, "");
}

}  // namespace
