// movra-still run as the user runs it, and its files checked against the
// netpbm converters when they are installed.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "tests/support/temp_dir.h"
#include "tests/tools/movra_still_support.h"
#include "tests/zetutil/media/still/rla_fixture.h"

namespace {

using namespace zet::still_tool::testing;

TEST_F(MovraStillTest, ProbePrintsTheFormatSizeAndDeliveredDepth) {
  const std::string bmp = dir_.file("c13.bmp");
  ASSERT_EQ(still("encode " + sources_("c13.ppm") + " " + bmp + " --bits 4").status, 0);
  const ToolRun result = still("probe " + bmp);
  ASSERT_EQ(result.status, 0) << result.err;
  const auto json = nlohmann::json::parse(result.out);
  // Comparing parsed JSON rather than text makes key order and spacing irrelevant; the 37 x 11
  // size comes from the c13 source, and bits is 4 because the BMP was written with --bits 4.
  EXPECT_EQ(json, nlohmann::json::parse(R"({"format": "bmp", "width": 37, "height": 11, "bits": 4, "alpha": 0})"));
}

TEST_F(MovraStillTest, AlphaPicturesDecodeToRgbAlpha) {
  // A 2 x 1 TGA of 32 bits with 8 attribute bits, rows top-down.
  const std::string tga = dir_.file("alpha.tga");
  // The string is built with an explicit length of 18 because the header holds NUL bytes that
  // would otherwise end the literal early; the two 4-byte pixels follow it.
  zet::testing::writeFile(tga, std::string("\0\0\2\0\0\0\0\0\0\0\0\0\2\0\1\0\x20\x28", 18) + "\1\2\3\xC8\4\5\6\7");
  const ToolRun probe = still("probe " + tga);
  ASSERT_EQ(probe.status, 0) << probe.err;
  // The 32-bit pixels with attribute bits are enough for probe to report alpha as 1.
  EXPECT_EQ(nlohmann::json::parse(probe.out)["alpha"], 1);
  const std::string pam = dir_.file("alpha.pam");
  ASSERT_EQ(still("decode " + tga + " " + pam).status, 0);
  // Each pixel comes out with its first three bytes in reverse order and its fourth byte (0xC8,
  // then 7) unchanged as the alpha sample, after a PAM header of depth 4.
  EXPECT_EQ(zet::testing::readFile(pam),
            "P7\nWIDTH 2\nHEIGHT 1\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n" + std::string("\3\2\1\xC8\6\5\4\7"));
}

TEST_F(MovraStillTest, ExitStatusSaysWhetherTheFilesOrTheCommandLineWereWrong) {
  const std::string rgb = sources_("rgb.ppm");
  const std::string c200 = sources_("c200.ppm");
  // Status 2 marks a bad command line (unknown command, too few words, an unaccepted --bits or
  // --colour, an unknown output extension); status 1 marks a file or format that cannot be
  // handled; the final A.BMP case shows the extension is matched regardless of case.
  const struct {
    std::string arguments;
    int status;
  } cases[] = {
      {"frobnicate x", 2},
      {"probe", 2},
      {"encode " + rgb + " " + dir_.file("a.bmp") + " --bits 3", 2},
      {"encode " + rgb + " " + dir_.file("a.bmp") + " --bits", 2},
      {"encode " + rgb + " " + dir_.file("a.bmp") + " --colour 3", 2},
      {"encode " + rgb + " " + dir_.file("a.xyz"), 2},
      {"probe " + dir_.file("missing.bmp"), 1},
      {"probe " + rgb, 1},  // a netpbm file is no still-image format
      {"encode " + dir_.file("missing.ppm") + " " + dir_.file("a.bmp"), 1},
      {"encode " + c200 + " " + dir_.file("a.bmp") + " --bits 4", 1},  // the colours do not fit
      {"encode " + c200 + " " + dir_.file("a.tga") + " --bits 8", 1},  // TGA is 24-bit only
      {"encode " + rgb + " " + dir_.file("a.pcx"), 1},                 // PCX takes no 24-bit picture
      {"encode " + rgb + " " + dir_.file("a.gif"), 1},                 // nor does GIF
      {"encode " + c200 + " " + dir_.file("a.bmp") + " --bits 24 --option 1", 1},  // RLE8 needs 8 bits
      {"encode " + c200 + " " + dir_.file("no-folder/a.bmp"), 1},
      {"encode " + c200 + " " + dir_.file("A.BMP"), 0},
  };
  // Every case also checks that a nonzero status comes with something on stderr, so no failure is
  // silent.
  for (const auto& c : cases) {
    const ToolRun result = still(c.arguments);
    // The arguments and stderr are streamed into the failure message so a failing row of the table
    // can be identified.
    EXPECT_EQ(result.status, c.status) << c.arguments << "\n" << result.err;
    if (c.status != 0) {
      EXPECT_FALSE(result.err.empty()) << c.arguments;
    }
  }
}

// A file the tool writes is never an input and never replaces a file unless
// asked to; without a terminal there is no one to ask.
TEST_F(MovraStillTest, OutputsNeverReplaceTheInputOrAnExistingFile) {
  const std::string c13 = sources_("c13.ppm");
  const std::string bmp = dir_.file("c13.bmp");
  ASSERT_EQ(still("encode " + c13 + " " + bmp).status, 0);
  const std::string kept = dir_.file("kept.pam");
  zet::testing::writeFile(kept, "precious");
  // The hard link gives c13.ppm a second name ending in .bmp, so the output check has to find that
  // it is the same file as the input rather than just compare names.
  std::filesystem::create_hard_link(c13, dir_.file("c13-link.bmp"));
  // The BMP's bytes are kept so that, after the refused runs, it can be shown that none of them
  // changed it.
  const std::string bmpBytes = zet::testing::readFile(bmp);
  const struct {
    std::string arguments, message;
  } cases[] = {
      {"decode " + bmp + " " + kept, kept + " exists; give --overwrite to replace it"},
      {"encode " + c13 + " " + bmp, bmp + " exists; give --overwrite to replace it"},
      {"decode " + bmp + " " + dir_.file("./c13.bmp") + " --overwrite",
       dir_.file("./c13.bmp") + " is the input " + bmp + "; choose another output name"},
      {"encode " + c13 + " " + dir_.file("c13-link.bmp") + " --overwrite",
       dir_.file("c13-link.bmp") + " is the input " + c13 + "; choose another output name"},
      {"encode " + c13 + " " + dir_.file("absent/out.bmp"), "the folder " + dir_.file("absent") + " does not exist"},
  };
  for (const auto& c : cases) {
    const ToolRun result = still(c.arguments);
    EXPECT_EQ(result.status, 1) << c.arguments;
    // Messages are matched exactly, including the "movra-still: " prefix and the trailing newline.
    EXPECT_EQ(result.err, "movra-still: " + c.message + "\n") << c.arguments;
  }
  // After all refused runs, the existing file, the earlier output and the linked source must all
  // be intact.
  EXPECT_EQ(zet::testing::readFile(kept), "precious");
  EXPECT_EQ(zet::testing::readFile(bmp), bmpBytes);
  // The source still starting with the PPM magic "P6" shows that writing through its hard-linked
  // name did not replace it with BMP data.
  EXPECT_EQ(zet::testing::readFile(c13).rfind("P6", 0), 0u);
  // With --overwrite the same decode that was refused above succeeds, and the replaced file now
  // holds the 37-pixel-wide picture.
  const ToolRun replaced = still("decode " + bmp + " " + kept + " --overwrite");
  EXPECT_EQ(replaced.status, 0) << replaced.err;
  EXPECT_EQ(parseNetpbm(zet::testing::readFile(kept)).width, 37u);
}

// The still readers allow far larger pictures; --max-pixels is checked
// against the header's size before any pixel is decoded.
TEST_F(MovraStillTest, MaxPixelsRefusesLargerPicturesBeforeDecoding) {
  const std::string source = dir_.file("big.ppm");
  // A checkerboard of red and blue: (x ^ y) & 1 alternates with every step in x or y, so the
  // picture is not a single colour.
  zet::testing::writeFile(source, ppm(512, 512, [](auto x, auto y) { return (x ^ y) & 1 ? 0xFF0000u : 0x0000FFu; }));
  const std::string bmp = dir_.file("big.bmp");
  ASSERT_EQ(still("encode " + source + " " + bmp).status, 0);
  const std::string pam = dir_.file("big.pam");
  // 512 x 512 is 262144 pixels, four times the 65536 limit, so decode refuses.
  const ToolRun refused = still("decode " + bmp + " " + pam + " --max-pixels 65536");
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.err,
            "movra-still: " + bmp + ": the picture is 512 x 512 pixels, more than the limit of 65536 (--max-pixels)\n");
  // The refusal leaves no output file behind.
  EXPECT_FALSE(std::filesystem::exists(pam));
  // Probe succeeds under the same limit, so the limit holds back decoding but not reading the
  // header.
  EXPECT_EQ(still("probe " + bmp + " --max-pixels 65536").status, 0);
  // A limit of exactly 262144 = 512 x 512 is accepted, so only pictures with more pixels than the
  // limit are refused.
  const ToolRun allowed = still("decode " + bmp + " " + pam + " --max-pixels 262144");
  EXPECT_EQ(allowed.status, 0) << allowed.err;
}

// Files the netpbm converters made decode to what netpbm decodes them to.
TEST_F(MovraStillTest, PeerFilesDecodeAsThePeersDecodeThem) {
  const struct {
    const char* maker;
    const char* source;
    const char* extension;
    const char* reader;
  } cases[] = {
      {"ppmtobmp -bpp 1", "mono.ppm", ".bmp", "bmptopnm"},  {"ppmtobmp -bpp 4", "c13.ppm", ".bmp", "bmptopnm"},
      {"ppmtobmp -bpp 8", "c200.ppm", ".bmp", "bmptopnm"},  {"ppmtobmp -bpp 24", "rgb.ppm", ".bmp", "bmptopnm"},
      {"ppmtobmp -windows", "c200.ppm", ".bmp", "bmptopnm"}, {"ppmtobmp -os2", "c200.ppm", ".bmp", "bmptopnm"},
      {"ppmtobmp -os2 -bpp 24", "rgb.ppm", ".bmp", "bmptopnm"},
      {"pamtotga -cmap", "c200.ppm", ".tga", "tgatoppm"},   {"pamtotga -cmap -norle", "c13.ppm", ".tga", "tgatoppm"},
      {"pamtotga -rgb", "rgb.ppm", ".tga", "tgatoppm"},     {"pamtotga -rgb -norle", "rgb.ppm", ".tga", "tgatoppm"},
      {"ppmtopgm | pamtotga -mono", "grey.ppm", ".tga", "tgatoppm"},
      {"ppmtopgm | pamtotga -mono -norle", "grey.ppm", ".tga", "tgatoppm"},
      {"ppmtopcx -8bit", "c13.ppm", ".pcx", "pcxtoppm"},    {"ppmtopcx -24bit", "c200.ppm", ".pcx", "pcxtoppm"},
      {"ppmtopcx -planes 4", "c13.ppm", ".pcx", "pcxtoppm"}, {"ppmtopcx", "mono.ppm", ".pcx", "pcxtoppm"},
      {"ppmtopcx", "c200.ppm", ".pcx", "pcxtoppm"},
      {"pamtogif", "mono.ppm", ".gif", "giftopnm"},         {"pamtogif -interlace", "mono.ppm", ".gif", "giftopnm"},
      {"pamtogif", "c13.ppm", ".gif", "giftopnm"},          {"pamtogif -interlace", "c200.ppm", ".gif", "giftopnm"},
      {"pamtogif", "photo256.ppm", ".gif", "giftopnm"},
      {"pamtogif -interlace", "photo256.ppm", ".gif", "giftopnm"},
  };
  // GTEST_SKIP returns from the test body, so one absent converter skips the whole test rather
  // than only the cases that use it.
  for (const char* peer : {"ppmtobmp", "bmptopnm", "pamtotga", "tgatoppm", "ppmtopcx", "pcxtoppm", "ppmtopgm", "ppmtoppm",
                           "pamtogif", "giftopnm", "pamcut", "pnmquant"}) {
    if (!havePeer(peer)) GTEST_SKIP() << peer << " is not installed (netpbm)";
  }
  writePhotoIn256Colours();
  for (const auto& c : cases) {
    const std::string file = dir_.file(std::string("peer") + c.extension);
    // The second argument holds a pipe, so the source is fed to the maker command and the maker's
    // standard output becomes the peer file's bytes.
    const ToolRun made = run("cat", sources_(c.source) + " | " + c.maker);
    ASSERT_EQ(made.status, 0) << c.maker << ": " << made.err;
    zet::testing::writeFile(file, made.out);
    // Passing every reader's output through ppmtoppm turns bitmap and grey results into PPM as
    // well, so parseNetpbm gets one form to compare with.
    const ToolRun read = run(c.reader, file + " | ppmtoppm");
    ASSERT_EQ(read.status, 0) << c.maker << ": " << read.err;
    const Picture expected = parseNetpbm(read.out);
    const Picture ours = decoded(file);
    EXPECT_EQ(ours.width, expected.width) << c.maker;
    // Comparing the width and the full sample string also checks the height, since the sample
    // count is width x height x depth.
    EXPECT_TRUE(ours.samples == expected.samples) << c.maker << " " << c.source;
  }
}

// Our files read by the netpbm converters: no complaint and our pixels.
TEST_F(MovraStillTest, PeersReadOurFiles) {
  for (const char* peer : {"bmptopnm", "tgatoppm", "pcxtoppm", "pamcut", "ppmtoppm", "giftopnm", "pnmquant"}) {
    if (!havePeer(peer)) GTEST_SKIP() << peer << " is not installed (netpbm)";
  }
  writePhotoIn256Colours();
  const std::string photo = writePhotoCrop();
  const struct {
    const char* source;
    const char* extension;
    const char* options;
    const char* reader;
  } cases[] = {
      {"mono.ppm", ".bmp", "--bits 1", "bmptopnm"},   {"c13.ppm", ".bmp", "--bits 4", "bmptopnm"},
      {"c200.ppm", ".bmp", "--bits 8", "bmptopnm"},   {"c200.ppm", ".bmp", "--option 1", "bmptopnm"},
      {"rgb.ppm", ".bmp", "", "bmptopnm"},            {"photo.ppm", ".bmp", "", "bmptopnm"},
      {"c13.ppm", ".tga", "", "tgatoppm"},            {"rgb.ppm", ".tga", "--option 0", "tgatoppm"},
      {"photo.ppm", ".tga", "", "tgatoppm"},          {"mono.ppm", ".pcx", "--bits 1", "pcxtoppm"},
      {"c13.ppm", ".pcx", "--bits 4", "pcxtoppm"},    {"c13.ppm", ".pcx", "--bits 8", "pcxtoppm"},
      {"c200.ppm", ".pcx", "", "pcxtoppm"},
      {"mono.ppm", ".gif", "--bits 1", "giftopnm"},   {"c13.ppm", ".gif", "--bits 4", "giftopnm"},
      {"c13.ppm", ".gif", "--bits 8", "giftopnm"},    {"c200.ppm", ".gif", "", "giftopnm"},
      {"photo256.ppm", ".gif", "", "giftopnm"},
  };
  for (const auto& c : cases) {
    // photo.ppm is not taken from sources_; it is the file that writePhotoCrop wrote and returned.
    const std::string source = c.source == std::string("photo.ppm") ? photo : sources_(c.source);
    const std::string file = dir_.file(std::string("ours") + c.extension);
    // --overwrite is needed because all cases of one extension write the same ours file in turn.
    const ToolRun encoded = still("encode " + source + " " + file + " " + c.options + " --overwrite");
    ASSERT_EQ(encoded.status, 0) << c.source << " " << c.options << ": " << encoded.err;
    const ToolRun read = run(c.reader, file + " | ppmtoppm");
    EXPECT_EQ(read.status, 0) << c.reader << " " << c.source << " " << c.options << ": " << read.err;
    // Searching for "arning" and "rror" catches both capitalised and lower-case warnings and
    // errors from the reader.
    EXPECT_EQ(read.err.find("arning"), std::string::npos) << read.err;
    EXPECT_EQ(read.err.find("rror"), std::string::npos) << read.err;
    const Picture expected = parseNetpbm(zet::testing::readFile(source));
    // The peer's decode is checked against the source picture, and then our own decode of the same
    // file is checked against it too.
    EXPECT_TRUE(parseNetpbm(read.out).samples == expected.samples) << c.reader << " " << c.source << " " << c.options;
    EXPECT_TRUE(decoded(file).samples == expected.samples) << c.source << " " << c.options;
    // giflib's converter writes the pixels as raw RGB, rows top-down.
    if (c.extension == std::string(".gif") && havePeer("gif2rgb")) {
      const std::string rgb = dir_.file("ours.rgb");
      const ToolRun converted = run("gif2rgb", "-1 -o " + rgb + " " + file);
      EXPECT_EQ(converted.status, 0) << c.source << " " << c.options << ": " << converted.err;
      // The raw file can be compared with the samples directly because both are headerless 8-bit
      // RGB, rows top-down.
      EXPECT_TRUE(zet::testing::readFile(rgb) == expected.samples) << "gif2rgb " << c.source << " " << c.options;
    }
  }
}

// Each pixel as red, green, blue and alpha, from an RGB or grey picture
// with or without alpha (opaque without).
std::string rgbaSamples(const Picture& picture) {
  // Depth 1 or 2 means grey, 3 or 4 means RGB; depth 2 or 4 carries alpha as the last sample.
  const bool grey = picture.depth <= 2;
  const bool hasAlpha = picture.depth == 2 || picture.depth == 4;
  std::string rgba;
  // The loop condition drops any trailing bytes too few for a whole pixel; for example, a
  // grey-and-alpha pixel 0x40 0x80 becomes 0x40 0x40 0x40 0x80.
  for (std::size_t at = 0; at + picture.depth <= picture.samples.size(); at += picture.depth) {
    const char* p = picture.samples.data() + at;
    rgba += grey ? std::string(3, p[0]) : std::string(p, 3);
    // Pictures without alpha get 0xFF for every pixel, so opaque RGB and RGB with full alpha
    // compare equal.
    rgba += hasAlpha ? p[picture.depth - 1] : '\xFF';
  }
  return rgba;
}

// PNG files of every colour type, depth, interlacing and transparency the
// peer makes decode to its pixels and alpha.
TEST_F(MovraStillTest, PeerPngFilesDecodeAsThePeerDecodesThem) {
  for (const char* peer : {"pnmtopng", "pngtopam", "pamdepth", "ppmtopgm"}) {
    if (!havePeer(peer)) GTEST_SKIP() << peer << " is not installed (netpbm)";
  }
  const std::string mask = dir_.file("mask.pgm");
  // The grey source converted to PGM serves as the alpha mask for the -alpha cases below.
  ASSERT_EQ(run("ppmtopgm", sources_("grey.ppm") + " >" + mask).status, 0);
  const struct {
    std::string maker;
    const char* source;
    bool alpha;
  } cases[] = {
      {"pnmtopng", "c13.ppm", false},
      {"pnmtopng", "c200.ppm", false},
      {"pnmtopng", "rgb.ppm", false},
      {"pamdepth 65535 | pnmtopng", "rgb.ppm", false},
      {"ppmtopgm | pamdepth 1 | pnmtopng", "grey.ppm", false},
      {"ppmtopgm | pamdepth 3 | pnmtopng", "grey.ppm", false},
      {"ppmtopgm | pamdepth 15 | pnmtopng", "grey.ppm", false},
      {"ppmtopgm | pnmtopng", "grey.ppm", false},
      {"ppmtopgm | pamdepth 65535 | pnmtopng", "grey.ppm", false},
      {"ppmtopgm | pamdepth 1000 | pnmtopng", "grey.ppm", false},  // 16-bit samples off the 257 steps
      {"pnmtopng -interlace", "rgb.ppm", false},
      {"pnmtopng -interlace", "c13.ppm", false},
      {"ppmtopgm | pamdepth 3 | pnmtopng -interlace", "grey.ppm", false},
      {"pnmtopng -transparent =#000000", "mono.ppm", true},
      {"pnmtopng -transparent =#000000", "rgb.ppm", true},
      {"ppmtopgm | pnmtopng -transparent =#000000", "grey.ppm", true},
      {"pnmtopng -alpha=" + mask, "rgb.ppm", true},
      {"ppmtopgm | pnmtopng -alpha=" + mask, "grey.ppm", true},
      {"pamdepth 65535 | pnmtopng -alpha=" + mask, "rgb.ppm", true},
      {"pnmtopng -alpha=" + mask, "c13.ppm", true},
  };
  for (const auto& c : cases) {
    const std::string file = dir_.file("peer.png");
    const ToolRun made = run("cat", sources_(c.source) + " | " + c.maker + " >" + file);
    ASSERT_EQ(made.status, 0) << c.maker << ": " << made.err;
    const ToolRun probe = still("probe " + file);
    ASSERT_EQ(probe.status, 0) << c.maker << ": " << probe.err;
    // Probe must report alpha exactly for the cases made with -transparent or -alpha.
    EXPECT_EQ(nlohmann::json::parse(probe.out)["alpha"], c.alpha ? 1 : 0) << c.maker;
    // -alphapam keeps the alpha channel, and pamdepth 255 brings 16-bit and odd-maxval samples to
    // 8 bits, so the peer's scaling is the reference our decode must match.
    const ToolRun read = run("pngtopam", "-alphapam " + file + " | pamdepth 255");
    ASSERT_EQ(read.status, 0) << c.maker << ": " << read.err;
    const Picture expected = parseNetpbm(read.out);
    const Picture ours = decoded(file);
    EXPECT_EQ(ours.width, expected.width) << c.maker;
    // Both pictures go through rgbaSamples, since the peer may give grey or RGB, with or without
    // alpha, where our decode gives another depth.
    EXPECT_TRUE(rgbaSamples(ours) == rgbaSamples(expected)) << c.maker << " " << c.source;
  }
}

// Our PNG files pass the checker and the peer reads our pixels from them.
TEST_F(MovraStillTest, PeersReadOurPngFiles) {
  for (const char* peer : {"pngcheck", "pngtopam", "pamcut", "ppmtoppm"}) {
    if (!havePeer(peer)) GTEST_SKIP() << peer << " is not installed (netpbm, pngcheck)";
  }
  const std::string photo = writePhotoCrop();
  const struct {
    std::string source;
    const char* options;
  } cases[] = {
      {sources_("mono.ppm"), "--bits 1"}, {sources_("c13.ppm"), "--bits 4"}, {sources_("c200.ppm"), ""},
      {sources_("rgb.ppm"), ""},          {sources_("c13.ppm"), "--bits 24"}, {photo, ""},
  };
  for (const auto& c : cases) {
    // The case's index in the table gives each case its own file name, so no run needs
    // --overwrite.
    const std::string file = dir_.file("ours" + std::to_string(&c - cases) + ".png");
    const ToolRun encoded = still("encode " + c.source + " " + file + " " + c.options);
    ASSERT_EQ(encoded.status, 0) << c.source << " " << c.options << ": " << encoded.err;
    const ToolRun check = run("pngcheck", "-v " + file);
    // pngcheck reports on standard output, so that is what a failure shows.
    EXPECT_EQ(check.status, 0) << c.source << " " << c.options << ": " << check.out;
    const ToolRun read = run("pngtopam", file + " | ppmtoppm");
    EXPECT_EQ(read.status, 0) << c.source << " " << c.options << ": " << read.err;
    // Any output on the peer's stderr fails the case, not only warnings and errors.
    EXPECT_TRUE(read.err.empty()) << read.err;
    const Picture expected = parseNetpbm(zet::testing::readFile(c.source));
    EXPECT_TRUE(parseNetpbm(read.out).samples == expected.samples) << c.source << " " << c.options;
    EXPECT_TRUE(decoded(file).samples == expected.samples) << c.source << " " << c.options;
  }
}

// RLA goes through probe and decode like the other formats, as 32-bit
// pixels with its matte as alpha, and is never written.
TEST_F(MovraStillTest, RlaPicturesAreReadNeverWritten) {
  const std::string rla = dir_.file("varied.rla");
  // The generated RLA file is 9 pixels wide and 5 high.
  const zet::still::ByteBuffer file = zet::still::testing::variedRlaFile(9, 5);
  zet::testing::writeFile(rla, std::string(file.begin(), file.end()));
  const ToolRun probe = still("probe " + rla);
  ASSERT_EQ(probe.status, 0) << probe.err;
  EXPECT_EQ(nlohmann::json::parse(probe.out),
            nlohmann::json::parse(R"({"format": "rla", "width": 9, "height": 5, "bits": 32, "alpha": 1})"));

  const std::string pam = dir_.file("varied.pam");
  ASSERT_EQ(still("decode " + rla + " " + pam).status, 0);
  const std::string decoded = zet::testing::readFile(pam);
  EXPECT_NE(decoded.find("TUPLTYPE RGB_ALPHA\n"), std::string::npos);
  const Picture picture = parseNetpbm(decoded);
  // RLA decodes to four samples per pixel, with the matte as the fourth.
  ASSERT_EQ(picture.depth, 4u);
  // The top row is the file's last scanline (4): its first pixels repeat
  // the row number, the fourth holds 3 x 29 plus the channel's index.
  EXPECT_EQ(picture.samples.substr(0, 4), std::string("\4\4\4\4"));
  // Offset 12 is the fourth pixel at 4 bytes a pixel; 3 x 29 = 87 = 0x57, and adding channel
  // indexes 0 to 3 gives 0x57 to 0x5A.
  EXPECT_EQ(picture.samples.substr(12, 4), std::string("\x57\x58\x59\x5A"));

  const ToolRun encoded = still("encode " + sources_("c13.ppm") + " " + dir_.file("out.rla"));
  // Writing RLA is refused as a file failure, status 1, and no output file is created.
  EXPECT_EQ(encoded.status, 1);
  EXPECT_NE(encoded.err.find("read, never written"), std::string::npos) << encoded.err;
  EXPECT_FALSE(std::filesystem::exists(dir_.file("out.rla")));
}

}  // namespace
