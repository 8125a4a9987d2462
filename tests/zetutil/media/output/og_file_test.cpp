// Media output through its exports: still pictures, flics and AVI files
// written from frames, read back by our readers, and the failures that
// must leave existing files alone.
#include <signal.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tests/platform/scoped_environment.h"
#include "tests/support/temp_dir.h"
#include "tests/zetutil/media/avi/avi_writer_fixture.h"
#include "zetutil.h"
#include "zetutil/media/output/og_file.h"
#include "zetutil/media/still/still_file.h"
#include "zetutil/media/still/still_format.h"

namespace {

using zet::avi::testing::expectedBgr;
using zet::avi::testing::kHeight;
using zet::avi::testing::kWidth;
using zet::avi::testing::makeMovie;
using zet::avi::testing::pictureBgr;
using zet::avi::testing::TestMovie;

// Every callback call: level and text (empty for a null text).
std::vector<std::pair<std::uint32_t, std::optional<std::string>>> messages;

// Keeps every callback call in order so tests can compare the exact sequence; a null text is
// stored as nullopt, which lets the overwrite test tell a bare question from a message with text.
std::uint8_t ZET_CALL recordMessage(const char* text, std::uint32_t level) {
  messages.emplace_back(level, text ? std::optional<std::string>(text) : std::nullopt);
  return 0;
}

// No windows: the codec comes from the environment, questions go to the terminal.
class NoWindows : public ::testing::Environment {
 public:
  // Overwrites any inherited value. Registered as a global environment, this runs before every
  // test, so each create sees it.
  void SetUp() override { setenv("ZET_NO_GUI", "1", 1); }
};
const ::testing::Environment* const kNoWindows = ::testing::AddGlobalTestEnvironment(new NoWindows);

class OGFileTest : public ::testing::Test {
 protected:
  // messages is global, so it is cleared here or one test's calls would leak into the next.
  // ZET_WIN_INI points into the temp folder and ZET_AVI_CODEC is unset, so each test starts from
  // the uncompressed codec unless it sets one.
  void SetUp() override {
    messages.clear();
    environment_.set("ZET_WIN_INI", folder_.file("win.ini"));
    environment_.set("ZET_AVI_CODEC", std::nullopt);
  }

  // The pitch is kWidth + 3, so frame rows are that many bytes apart and the last three bytes of
  // each row are padding. Format 0 is used for 32-bit frames and 1 for 8-bit ones. Flags 2 is the
  // quiet default; 3 suppresses the failure message and 0 asks before overwriting.
  OGFile* create(const std::string& name, std::uint32_t frames, std::uint8_t format, std::uint32_t flags = 2,
                 std::uint32_t rateNum = 15, std::uint32_t rateDen = 1) {
    return OGFileCreate(nullptr, name.c_str(), frames, rateNum, rateDen, kWidth, kHeight, kWidth + 3, recordMessage,
                        flags, format);
  }

  // Puts every frame of the movie and closes: the close's result.
  std::uint64_t writeAll(OGFile* file, const TestMovie& movie) {
    for (std::size_t f = 0; f < movie.frames.size(); ++f) {
      // A palette is passed with every frame, even where the kind ignores it.
      OGFilePut(file, movie.frames[f].data(), movie.palettes[f].data());
    }
    // Tests treat this as the bytes written, compared with file sizes, and as 0 after a failed
    // write.
    return OGFileClose(file);
  }

  zet::testing::TempDir folder_;
  platform::testing::ScopedEnvironment environment_;
};

// Failures are non-fatal and tagged with the name, so the caller still gets a picture, possibly
// empty, and its comparison fails with context.
zet::still::ImageDescriptor readPicture(const std::string& name) {
  zet::still::ImageDescriptor picture;
  zet::still::ByteBuffer bytes;
  EXPECT_EQ(zet::still::readStillFile(name.c_str(), bytes), 0) << name;
  zet::still::StillProbe probe;
  const zet::still::StillFormat* format = zet::still::detectStillFormat(bytes, probe);
  EXPECT_TRUE(format) << name;
  if (format) {
    EXPECT_EQ(format->read(bytes, picture, nullptr), 0) << name;
  }
  return picture;
}

// With 100 frames the count has three digits, so the pattern is %03i and the names run shot000 to
// shot099. 32-bit frames as format 0 give a still (kind 1) written at depth 24.
TEST_F(OGFileTest, HundredFramesBecomeNumberedPicturesReadBackExactly) {
  const TestMovie movie = makeMovie(32, 100);
  const std::string name = folder_.file("shot.BMP");
  OGFile* file = create(name, 100, 0);
  ASSERT_TRUE(file);
  // The name field holds the printf pattern, not a file name.
  EXPECT_EQ(std::string(file->name), folder_.file("shot%03i.BMP"));
  EXPECT_EQ(file->kind, 1u);
  EXPECT_EQ(file->depth, 24u);
  for (std::size_t f = 0; f < movie.frames.size(); ++f) {
    // True-colour frames need no palette.
    OGFilePut(file, movie.frames[f].data(), nullptr);
    if (f == 0) {
      // After the first put the description names only that picture; it grows to a range as frames
      // are added.
      EXPECT_STREQ(file->description, "shot000.BMP");
    }
  }
  EXPECT_STREQ(file->first_name, "shot000.BMP");
  EXPECT_STREQ(file->description, "shot000.BMP to shot099.BMP");
  EXPECT_EQ(file->frame_number, 100u);
  // bytes_written is read before the close, since the file is not touched afterwards.
  const std::uint64_t written = file->bytes_written;
  EXPECT_EQ(OGFileClose(file), written);
  std::uint64_t sizes = 0;
  for (int f = 0; f < 100; ++f) {
    char fileName[32];
    std::snprintf(fileName, sizeof fileName, "shot%03d.BMP", f);
    sizes += std::filesystem::file_size(folder_.file(fileName));
  }
  // The close's result equals the sum of all 100 picture sizes.
  EXPECT_EQ(sizes, written);
  // The first, a middle and the last frame are decoded, catching both numbering and content
  // errors.
  for (const int f : {0, 57, 99}) {
    char fileName[32];
    std::snprintf(fileName, sizeof fileName, "shot%03d.BMP", f);
    EXPECT_EQ(pictureBgr(readPicture(folder_.file(fileName))), expectedBgr(movie, f)) << f;
  }
  EXPECT_TRUE(messages.empty());
}

// 32-bit frames are always written at depth 24. 8-bit frames stay at 8, except TGA, which writes
// 24.
TEST_F(OGFileTest, EachStillKindReadsBackAsPut) {
  struct Case {
    const char* name;
    std::uint32_t frameBits;
    std::uint32_t depth;  // as written
  };
  const Case cases[] = {{"one.png", 32, 24}, {"one.png", 8, 8},  {"one.tif", 32, 24}, {"one.tif", 8, 8},
                        {"one.tga", 8, 24},  {"one.tga", 32, 24}, {"one.bmp", 8, 8},   {"one.pcx", 8, 8},
                        {"one.gif", 8, 8}};
  for (const Case& c : cases) {
    const TestMovie movie = makeMovie(c.frameBits, 1);
    // The format follows the frame depth: 1 for 8-bit, 0 for 32-bit.
    OGFile* file = create(folder_.file(c.name), 1, c.frameBits == 8 ? 1 : 0);
    ASSERT_TRUE(file) << c.name;
    EXPECT_EQ(file->depth, c.depth) << c.name;
    EXPECT_GT(writeAll(file, movie), 0u) << c.name;
    const zet::still::ImageDescriptor picture = readPicture(folder_.file(c.name));
    EXPECT_EQ(pictureBgr(picture), expectedBgr(movie, 0)) << c.name << " " << c.frameBits;
    if (std::string(c.name) == "one.tga") {
      EXPECT_EQ(picture.bits(), 24u) << "TGA is always 24-bit";
    }
  }
}

// The picture as netpbm's converter for its format reads it: red, green,
// blue rows of a binary PPM; empty when the converter is not installed.
std::optional<std::vector<std::uint8_t>> readByNetpbm(const std::string& converter, const std::string& name,
                                                      const std::string& ppm) {
  // `command -v` checks the PATH; nullopt means the converter is absent and the case is skipped. A
  // failed conversion or an unexpected header returns an empty vector instead, which then fails
  // the comparison.
  if (std::system(("command -v " + converter + " >/dev/null 2>&1").c_str()) != 0) return std::nullopt;
  if (std::system((converter + " '" + name + "' > '" + ppm + "' 2>/dev/null").c_str()) != 0) return std::vector<std::uint8_t>{};
  const std::string bytes = zet::testing::readFile(ppm);
  // The header must match exactly: P6, the test dimensions and maxval 255, each followed by a
  // single newline.
  const std::string header = "P6\n" + std::to_string(kWidth) + " " + std::to_string(kHeight) + "\n255\n";
  if (bytes.rfind(header, 0) != 0) return std::vector<std::uint8_t>{};
  std::vector<std::uint8_t> bgr;
  // The bound keeps each step on a full triple. Bytes are stored blue, green, red to match
  // expectedBgr.
  for (std::size_t i = header.size(); i + 2 < bytes.size(); i += 3) {
    bgr.insert(bgr.end(), {static_cast<std::uint8_t>(bytes[i + 2]), static_cast<std::uint8_t>(bytes[i + 1]),
                           static_cast<std::uint8_t>(bytes[i])});
  }
  return bgr;
}

// The same n.ppm is reused for every converter. The test is skipped only when no converter at all
// was found.
TEST_F(OGFileTest, NetpbmReadsThePicturesAsPut) {
  struct Case {
    const char* name;
    const char* converter;
    std::uint32_t frameBits;
  };
  const Case cases[] = {{"n.bmp", "bmptopnm", 32}, {"n.bmp", "bmptopnm", 8}, {"n.png", "pngtopnm", 32},
                        {"n.png", "pngtopnm", 8},  {"n.tif", "tifftopnm", 32}, {"n.tif", "tifftopnm", 8},
                        {"n.tga", "tgatoppm", 8},  {"n.gif", "giftopnm", 8},   {"n.pcx", "pcxtoppm", 8}};
  int checked = 0;
  for (const Case& c : cases) {
    const TestMovie movie = makeMovie(c.frameBits, 1);
    ASSERT_GT(writeAll(create(folder_.file(c.name), 1, c.frameBits == 8 ? 1 : 0), movie), 0u) << c.name;
    const auto bgr = readByNetpbm(c.converter, folder_.file(c.name), folder_.file("n.ppm"));
    if (!bgr) continue;
    EXPECT_EQ(*bgr, expectedBgr(movie, 0)) << c.converter << " " << c.frameBits;
    ++checked;
  }
  if (checked == 0) GTEST_SKIP() << "netpbm is not installed";
}

// The quality is read from JPEGLevel in the [Zet Video Tools] section of the file ZET_WIN_INI
// names. A smooth movie makes the size difference reliable: quality 100 must produce a larger file
// than 20.
TEST_F(OGFileTest, JpegPicturesTakeTheConfiguredQuality) {
  const TestMovie movie = makeMovie(32, 1, /*smooth=*/true);
  std::uintmax_t sizes[2] = {};
  int index = 0;
  for (const char* level : {"100", "20"}) {
    // The variable is set before the file exists, so the writer reads it only at create.
    environment_.set("ZET_WIN_INI", folder_.file(std::string("q") + level + ".ini"));
    std::FILE* ini = std::fopen(folder_.file(std::string("q") + level + ".ini").c_str(), "w");
    std::fprintf(ini, "[Zet Video Tools]\nJPEGLevel=%s\n", level);
    std::fclose(ini);
    const std::string name = folder_.file(std::string("q") + level + ".jpg");
    // The close's result must be nonzero, meaning bytes were written.
    ASSERT_TRUE(writeAll(create(name, 1, 0), movie));
    sizes[index++] = std::filesystem::file_size(name);
    EXPECT_EQ(readPicture(name).width(), kWidth);
  }
  EXPECT_GT(sizes[0], sizes[1]);
}

// Given up half way, every kind leaves the folder as it was: an existing
// output untouched, no temporary file, no picture under a final name.
TEST_F(OGFileTest, AbortLeavesTheFolderAsItWas) {
  // With 3 frames the pictures are numbered with one digit, cut0.png to cut2.png. cut0.png and
  // cut1.png already exist, so two of the three names would overwrite earlier output.
  const TestMovie movie = makeMovie(8, 3);
  for (const std::string existing : {"cut.flc", "cut.avi", "cut0.png", "cut1.png"}) {
    std::ofstream(folder_.file(existing)) << "earlier output";
  }
  for (const char* output : {"cut.flc", "cut.avi", "cut.png"}) {
    OGFile* file = create(folder_.file(output), 3, 1);
    ASSERT_TRUE(file) << output;
    OGFilePut(file, movie.frames[0].data(), movie.palettes[0].data());
    OGFilePut(file, movie.frames[1].data(), movie.palettes[1].data());
    // Abandoned after two of three frames.
    zet::output::abortOutput(file);
  }
  std::vector<std::string> left;
  for (const auto& entry : std::filesystem::directory_iterator(folder_.path())) {
    // win.ini is the configured settings file, not an output, so it is left out.
    if (entry.path().filename() == "win.ini") continue;
    left.push_back(entry.path().filename().string());
    std::ifstream in(entry.path());
    std::string text;
    std::getline(in, text);
    // Each remaining file must still start with its earlier text; any file the output created
    // would fail here too.
    EXPECT_EQ(text, "earlier output") << left.back();
  }
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"cut.avi", "cut.flc", "cut0.png", "cut1.png"}));
}

// Pictures are written under temporary names and take their own at the
// close, in order.
TEST_F(OGFileTest, PicturesTakeTheirNamesAtTheClose) {
  // Two frames give one-digit names. Until the close, each picture exists only as its final name
  // plus ".tmp".
  const TestMovie movie = makeMovie(8, 2);
  OGFile* file = create(folder_.file("late.png"), 2, 1);
  ASSERT_TRUE(file);
  OGFilePut(file, movie.frames[0].data(), movie.palettes[0].data());
  OGFilePut(file, movie.frames[1].data(), movie.palettes[1].data());
  // The description already carries the final names, before any exists on disk.
  EXPECT_STREQ(file->description, "late0.png to late1.png");
  EXPECT_FALSE(std::filesystem::exists(folder_.file("late0.png")));
  EXPECT_TRUE(std::filesystem::exists(folder_.file("late1.png.tmp")));
  EXPECT_GT(OGFileClose(file), 0u);
  EXPECT_TRUE(std::filesystem::exists(folder_.file("late0.png")));
  EXPECT_TRUE(std::filesystem::exists(folder_.file("late1.png")));
  EXPECT_FALSE(std::filesystem::exists(folder_.file("late1.png.tmp")));
}

TEST_F(OGFileTest, TwelveFramesToADottedNameNumberBeforeTheExtension) {
  // Twelve frames give a two-digit number, inserted before the last dot, not the first.
  const TestMovie movie = makeMovie(8, 12, false, false);
  OGFile* file = create(folder_.file("a.b.png"), 12, 1);
  ASSERT_TRUE(file);
  EXPECT_EQ(std::string(file->name), folder_.file("a.b%02i.png"));
  writeAll(file, movie);
  EXPECT_TRUE(std::filesystem::exists(folder_.file("a.b00.png")));
  EXPECT_TRUE(std::filesystem::exists(folder_.file("a.b11.png")));
}

// Format 0 means 32-bit frames. Flic, including a name with no extension, PCX and GIF refuse them,
// and ".jpeg" is not a recognised extension at all. Each refusal posts exactly one level-2
// message.
TEST_F(OGFileTest, RefusesKindsThatCannotTakeTheFrames) {
  for (const char* name : {"anim.flc", "anim", "x.pcx", "x.gif", "x.jpeg"}) {
    messages.clear();
    EXPECT_FALSE(create(folder_.file(name), 4, 0)) << name;
    ASSERT_EQ(messages.size(), 1u) << name;
    EXPECT_EQ(messages[0].first, 2u);
    EXPECT_EQ(messages[0].second, "Unsupported output file type or color depth.");
  }
  messages.clear();
  // With flags 3 the same refusal is silent.
  EXPECT_FALSE(create(folder_.file("anim.flc"), 4, 0, /*flags=*/3)) << "a dialog caller is not told";
  EXPECT_TRUE(messages.empty());
  // No refusal leaves a file behind.
  EXPECT_TRUE(std::filesystem::is_empty(folder_.path()));
}

// Zero rate numerators or denominators, over-long names and missing folders each fail at create
// with one level-2 message naming the kind. PNG falls back to the generic text.
TEST_F(OGFileTest, CreateFailuresNameTheirKind) {
  struct Case {
    std::string name;
    std::uint8_t format;
    std::uint32_t rateNum, rateDen;
    const char* text;
  };
  // Longer than the name record allows, whatever extension is appended.
  const std::string longName = folder_.file(std::string(130, 'n'));
  const Case cases[] = {
      {folder_.file("zero.flc"), 1, 0, 1, "Error creating the output flic."},
      {folder_.file("zero.flc"), 1, 15, 0, "Error creating the output flic."},
      {longName + ".flc", 1, 15, 1, "Error creating the output flic."},
      {folder_.file("zero.avi"), 0, 0, 1, "Error creating the output AVI file."},
      {longName + ".avi", 0, 15, 1, "Error creating the output AVI file."},
      {longName + ".png", 0, 15, 1, "Error creating the output file."},
      {folder_.file("no such folder/x.flc"), 1, 15, 1, "Error creating the output flic."},
      {folder_.file("no such folder/x.avi"), 1, 15, 1, "Error creating the output AVI file."},
  };
  for (const Case& c : cases) {
    messages.clear();
    EXPECT_FALSE(create(c.name, 3, c.format, 2, c.rateNum, c.rateDen)) << c.name;
    ASSERT_EQ(messages.size(), 1u) << c.name;
    EXPECT_EQ(messages[0].first, 2u) << c.name;
    EXPECT_EQ(messages[0].second, c.text) << c.name;
  }
  // No failed create leaves any file.
  EXPECT_TRUE(std::filesystem::is_empty(folder_.path()));
}

TEST_F(OGFileTest, DecliningTheOverwriteWritesNothing) {
  // On a terminal whose input cannot answer, the answer is the default No.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Exit code 20 marks a failed redirect, distinct from a count of failures.
    if (!std::freopen("/dev/null", "r", stdin)) _exit(20);
    int failures = 0;
    for (const char* name : {"old.avi", "old.flc", "old0.png"}) {
      zet::testing::writeFile(folder_.file(name), "older");
      messages.clear();
      // A picture output named old.png with 5 frames would write old0.png, so the existing
      // old0.png must trigger the question.
      const std::string asked = std::string(name) == "old0.png" ? "old.png" : name;
      // Flags 0 asks before overwriting, and a declined create must return null.
      if (create(folder_.file(asked), 5, 1, /*flags=*/0)) ++failures;
      // The question comes through the callback as one level-3 call with a null text.
      if (messages.size() != 1 || messages[0].first != 3 || messages[0].second) ++failures;
      if (zet::testing::readFile(folder_.file(name)) != "older") ++failures;
    }
    // _exit returns the failure count as the status without returning into gtest, so the child
    // neither reports results nor tears down the fixture whose folder the parent still inspects.
    _exit(failures);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  // Only the three earlier files remain: nothing was created, and win.ini was not written.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder_.path()), {}), 3);
}

TEST_F(OGFileTest, FlicFramesOfAnOddWidthReadBackAtTheirWidthRoundedUp) {
  const TestMovie movie = makeMovie(8, 6);
  const std::string name = folder_.file("anim.flc");
  // 30000/1001 gives a rate that is not a whole number of frames per second.
  OGFile* file = create(name, 6, 1, 2, 30000, 1001);
  ASSERT_TRUE(file);
  // A flic is kind 0.
  EXPECT_EQ(file->kind, 0u);
  EXPECT_STREQ(file->description, "anim.flc");
  const std::uint64_t size = writeAll(file, movie);
  EXPECT_EQ(size, std::filesystem::file_size(name));
  FlicReader* reader = ZetFlicOpen(name.c_str());
  ASSERT_TRUE(reader);
  // The reader reports 40 columns, the frame width rounded up.
  EXPECT_EQ(reader->width, 40u);
  // The rate is stored as a negative code: -(1001 × 100000 / 30000) = -(100100000 / 30000) = -3336
  // after integer division.
  EXPECT_EQ(reader->rate_code, -(1001 * 100000 / 30000));
  std::vector<std::uint8_t> buffer(std::size_t{reader->pitch} * reader->rows);
  for (std::size_t f = 0; f < movie.frames.size(); ++f) {
    ASSERT_GT(ZetFlicGetNext(reader, buffer.data()), 0);
    // Only the frame's own width is compared, so rounding columns in the reader's buffer are
    // ignored. Source pixels are indexed with the kWidth + 3 pitch.
    for (std::uint32_t y = 0; y < kHeight; ++y) {
      for (std::uint32_t x = 0; x < kWidth; ++x) {
        const std::uint8_t index = buffer[y * reader->pitch + x];
        ASSERT_EQ(index, movie.frames[f][y * (kWidth + 3) + x]) << f << " " << x << "," << y;
      }
    }
    // Each frame's 256 × 3 = 768 palette bytes must come back as put.
    EXPECT_EQ(std::vector<std::uint8_t>(ZetFlicGetPalette(reader), ZetFlicGetPalette(reader) + 768),
              movie.palettes[f]);
  }
  ZetFlicClose(reader);
}

// AVI with sound: frames and sound exact through our reader, the sound
// amounts as the budget gives them.
TEST_F(OGFileTest, AviFramesAndSoundReadBackExactly) {
  // Both codecs run the same checks. The file name uses the codec's first letter, giving
  // movie-D.avi and movie-m.avi.
  for (const char* codec : {"DIB ", "mrle"}) {
    environment_.set("ZET_AVI_CODEC", codec);
    const TestMovie movie = makeMovie(8, 30);
    const std::string name = folder_.file(std::string("movie-") + codec[0] + ".avi");
    OGFile* file = create(name, 30, 1);
    ASSERT_TRUE(file) << codec;
    // An AVI is kind 128.
    EXPECT_EQ(file->kind, 128u);
    std::vector<std::uint8_t> sound;
    std::vector<std::uint32_t> amounts;
    for (std::size_t f = 0; f < movie.frames.size(); ++f) {
      // 22050 Hz, 16 bits, stereo: 88200 bytes a second in blocks of 4.
      const std::uint32_t amount = OGFilePutSoundAmount(file, 22050, 16, 2);
      amounts.push_back(amount);
      std::vector<std::uint8_t> piece(amount);
      // Each byte depends on its position in the whole track, so a lost, repeated or misordered
      // piece shows in the comparison.
      for (std::size_t i = 0; i < piece.size(); ++i) piece[i] = static_cast<std::uint8_t>(sound.size() + i * 7);
      OGFilePutSound(file, piece.data(), amount);
      sound.insert(sound.end(), piece.begin(), piece.end());
      OGFilePut(file, movie.frames[f].data(), movie.palettes[f].data());
    }
    // The first call returns the three-quarter-second lead (16540 blocks of 4 bytes); each later
    // one returns a frame's worth, 88200 / 15 = 5880.
    EXPECT_EQ(amounts[0], 66160u);
    EXPECT_EQ(amounts[1], 5880u);
    EXPECT_EQ(sound.size(), 176400u) << "the budget: 30 frames of 1/15 s";
    // 66160 + 29 × 5880 would exceed 176400, so the lead uses up the budget before the last frames
    // and their amounts are 0.
    EXPECT_EQ(amounts.back(), 0u);
    EXPECT_EQ(file->frame_number, 30u);
    EXPECT_FALSE(file->failed);
    const std::uint64_t size = OGFileClose(file);
    EXPECT_EQ(size, std::filesystem::file_size(name));
    const auto reader = zet::avi::testing::openAvi(name);
    ASSERT_TRUE(reader);
    ASSERT_EQ(reader->frameCount(), 30u);
    for (std::uint32_t f = 0; f < 30; ++f) {
      ASSERT_TRUE(reader->decodeFrame(f));
      EXPECT_EQ(pictureBgr(reader->picture()), expectedBgr(movie, f)) << codec << " " << f;
    }
    std::vector<std::uint8_t> readBack(reader->soundBytes());
    // The whole track is read from offset 0 and must match, byte for byte, what was put.
    EXPECT_EQ(reader->readSound(0, readBack), readBack.size());
    EXPECT_EQ(readBack, sound) << codec;
  }
  EXPECT_TRUE(messages.empty());
}

TEST_F(OGFileTest, AviCodecRefusalsAndSoundFormatErrors) {
  // RLE8 refuses 32-bit frames at create, and no file is left.
  environment_.set("ZET_AVI_CODEC", "mrle");
  EXPECT_FALSE(create(folder_.file("rle.avi"), 2, 0));
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].second, "Error creating the output AVI file.") << "RLE8 takes 8-bit frames only";
  EXPECT_FALSE(std::filesystem::exists(folder_.file("rle.avi")));

  environment_.set("ZET_AVI_CODEC", "MJPG");
  const TestMovie movie = makeMovie(32, 2, /*smooth=*/true);
  // Invalid sound formats in turn: a zero rate, 12 bits per sample, 3 channels. Each iteration
  // writes mjpg.avi again.
  for (const auto& format : {std::array<std::uint32_t, 3>{0, 16, 2}, std::array<std::uint32_t, 3>{22050, 12, 2},
                             std::array<std::uint32_t, 3>{22050, 16, 3}}) {
    messages.clear();
    OGFile* file = create(folder_.file("mjpg.avi"), 2, 0);
    ASSERT_TRUE(file);
    EXPECT_EQ(OGFilePutSoundAmount(file, format[0], format[1], format[2]), 0u);
    // After one refusal even a valid format gets 0, and no second message is posted.
    EXPECT_EQ(OGFilePutSoundAmount(file, 22050, 16, 2), 0u) << "refused for good";
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].first, 2u);
    EXPECT_EQ(messages[0].second, "Error creating the output sound track.");
    // The video is still written without a sound track, which the reader confirms afterwards.
    EXPECT_GT(writeAll(file, movie), 0u);
  }
  const auto reader = zet::avi::testing::openAvi(folder_.file("mjpg.avi"));
  ASSERT_TRUE(reader);
  EXPECT_EQ(reader->frameCount(), 2u);
  EXPECT_FALSE(reader->audio());

  // Sound into other kinds is asked for nothing and ignored.
  OGFile* still = create(folder_.file("s.png"), 1, 0);
  ASSERT_TRUE(still);
  EXPECT_EQ(OGFilePutSoundAmount(still, 22050, 16, 2), 0u);
  OGFilePutSound(still, movie.frames[0].data(), 64);
  // The one expected frame was never put, so the close returns 0.
  EXPECT_EQ(OGFileClose(still), 0u) << "nothing put";
}

// A frame and sound the writer cannot read (a page without access) fault
// inside the guard: the warning once per process, "Error writing frame..."
// each time, and the output goes on.
TEST_F(OGFileTest, FaultsWhileWritingAviAreWarnedOnceAndTheOutputGoesOn) {
  const std::size_t bytes = 64 * 1024;
  // Memory mapped PROT_NONE faults on any read, so the writer's copy of sound or frame data faults
  // inside its guard.
  void* page = mmap(nullptr, bytes, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(page, MAP_FAILED);
  const auto* unreadable = static_cast<const std::uint8_t*>(page);
  const TestMovie movie = makeMovie(32, 2);
  OGFile* file = create(folder_.file("fault.avi"), 4, 0);
  ASSERT_TRUE(file);
  // 11025 Hz, 8 bits, mono must be accepted before the sound puts below.
  ASSERT_GT(OGFilePutSoundAmount(file, 11025, 8, 1), 0u);
  OGFilePutSound(file, unreadable, 2000);
  OGFilePutSound(file, unreadable, 2000);
  // Frames that fault still count: with the two good frames after them, frame_number reaches 4.
  OGFilePut(file, unreadable, nullptr);
  OGFilePut(file, unreadable, nullptr);
  for (const auto& frame : movie.frames) OGFilePut(file, frame.data(), nullptr);
  EXPECT_EQ(file->frame_number, 4u);
  using Message = std::pair<std::uint32_t, std::optional<std::string>>;
  // The sound warning and the frame warning (level 4) each appear only at their first fault; every
  // fault posts its own level-0 line. Since the warnings are once per process, an earlier fault in
  // the same process would change this list.
  const std::vector<Message> expected{
      {4, "Windows crashed while submitting new audio to the AVI file.\n\nThis usually means that the Windows "
          "multimedia subsystem is broken somehow.\n\nMovra will skip this sound, but you might get a corrupted or "
          "out of synch AVI file as a result."},
      {0, "Error writing frame..."},
      {0, "Error writing frame..."},
      {4, "Windows crashed while compressing this frame of the AVI file.\n\nThis usually means that the codec you "
          "chose is broken somehow.\n\nMovra will skip this compressing this frame, but you might get a corrupted "
          "AVI file as a result."},
      {0, "Error writing frame..."},
      {0, "Error writing frame..."},
  };
  EXPECT_EQ(messages, expected);
  OGFileClose(file);
  munmap(page, bytes);
}

// The file size limit makes a real write failure, even for root.
int writeUnderSizeLimit(const std::string& name, const TestMovie& movie, std::uint8_t format) {
  // Ignoring SIGXFSZ makes a write past the limit fail with an error instead of killing the
  // process. The soft limit of 6000 bytes applies to root too.
  signal(SIGXFSZ, SIG_IGN);
  rlimit limit{};
  getrlimit(RLIMIT_FSIZE, &limit);
  limit.rlim_cur = 6000;
  // Exit codes 10 to 13 name the step that went wrong, so the parent's status says which one
  // failed.
  if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return 10;
  OGFile* file = OGFileCreate(nullptr, name.c_str(), static_cast<std::uint32_t>(movie.frames.size()), 15, 1, kWidth, kHeight, kWidth + 3, recordMessage, 2, format);
  if (!file) return 11;
  for (std::size_t f = 0; f < movie.frames.size(); ++f) OGFilePut(file, movie.frames[f].data(), movie.palettes[f].data());
  // The AVI movie outgrows the file's buffer, so its failure shows before
  // the close; the flic's may come only with the close.
  const bool failedBeforeClose = file->failed != 0;
  // A close after a failed write must return 0.
  if (OGFileClose(file) != 0) return 12;
  // Only the AVI must have set failed before the close.
  return failedBeforeClose || format == 1 ? 0 : 13;
}

TEST_F(OGFileTest, AFullDiskSetsFailedAndKeepsTheExistingFile) {
  // Each kind runs in a child so the size limit and the ignored signal never reach the test
  // process.
  for (const char* name : {"kept.avi", "kept.flc"}) {
    const std::string path = folder_.file(name);
    zet::testing::writeFile(path, "the older file");
    const bool avi = std::string(name) == "kept.avi";
    // 300 true-colour frames and 40 palette frames both outgrow the 6000-byte limit.
    const TestMovie movie = avi ? makeMovie(32, 300) : makeMovie(8, 40);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) _exit(writeUnderSizeLimit(path, movie, avi ? 0 : 1));
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << name;
    EXPECT_EQ(zet::testing::readFile(path), "the older file") << name;
    // The failed output leaves no path.tmp behind.
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp")) << name;
  }
}

TEST_F(OGFileTest, StillWriteFailuresSetFailedAndCloseReturnsZero) {
  const TestMovie movie = makeMovie(32, 3);
  OGFile* file = create(folder_.file("x.bmp"), 3, 0);
  ASSERT_TRUE(file);
  OGFilePut(file, movie.frames[0].data(), nullptr);
  // A folder in the way of the second picture, written under its temporary name.
  std::filesystem::create_directory(folder_.file("x1.bmp.tmp"));
  OGFilePut(file, movie.frames[1].data(), nullptr);
  // The third frame is still written after the second one fails.
  OGFilePut(file, movie.frames[2].data(), nullptr);
  EXPECT_TRUE(file->failed);
  // The description still spans every frame, including the one that failed.
  EXPECT_STREQ(file->description, "x0.bmp to x2.bmp");
  // Any failed picture makes the close return 0, though whole pictures still take their names.
  EXPECT_EQ(OGFileClose(file), 0u);
  EXPECT_TRUE(std::filesystem::exists(folder_.file("x0.bmp"))) << "pictures written whole stay";
  EXPECT_TRUE(std::filesystem::exists(folder_.file("x2.bmp")));
}

}  // namespace
