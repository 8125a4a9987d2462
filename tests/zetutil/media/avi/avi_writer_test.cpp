// The AVI writer's files read back through our AVI reader: frames exact
// for uncompressed and RLE8 files (palette changes too), Motion JPEG close
// to the source, the sound bytes exact, OpenDML past a lowered RIFF limit;
// refused settings, and failures that leave an existing file alone.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "tests/support/temp_dir.h"
#include "tests/zetutil/media/avi/avi_writer_fixture.h"
#include "zetutil/media/avi/avi_format.h"

namespace zet::avi {
namespace {

using testing::kHeight;
using testing::kWidth;
using testing::TestMovie;

// Reads the four bytes at `at` as a little-endian unsigned value: the loop starts at the highest
// byte and shifts each earlier one in below it, so the bytes 01 02 00 00 give 0x201 = 513. The
// caller must pass an offset with at least four bytes after it in `file`.
std::uint32_t le32At(const std::string& file, std::size_t at) {
  std::uint32_t value = 0;
  for (std::size_t i = 4; i-- > 0;) value = value << 8 | static_cast<std::uint8_t>(file[at + i]);
  return value;
}

// Counts every place `code` appears. Each search restarts one byte past the last match, so
// overlapping matches count too. The tests count four-character chunk ids with it, and pixel or
// sound bytes that happen to spell an id would also be counted.
std::size_t occurrences(const std::string& file, const std::string& code) {
  std::size_t count = 0;
  for (std::size_t at = file.find(code); at != std::string::npos; at = file.find(code, at + 1)) ++count;
  return count;
}

// For each codec, writes six frames over a file that already holds other bytes. It then checks
// that the file was replaced whole: the returned size equals the size on disk and no ".tmp" file
// is left. It reads every frame back through AviReader pixel for pixel, then inspects the raw
// headers.
TEST(AviWriter, StoresUncompressedAndRle8FramesExactly) {
  struct Case {
    const char* name;
    AviCodec codec;
    std::uint32_t frameBits;
    std::uint32_t storedBits;
    std::uint32_t compression;
    const char* handler;
    const char* chunkId;
  };
  // frameBits is what the movie hands the writer and storedBits is what the file holds, so 32-bit
  // input is expected back as a 24-bit DIB.
  for (const Case& c : {Case{"dib8", AviCodec::Uncompressed, 8, 8, 0, "DIB ", "00db"},
                        Case{"dib24", AviCodec::Uncompressed, 32, 24, 0, "DIB ", "00db"},
                        Case{"rle8", AviCodec::Rle8, 8, 8, 1, "mrle", "00dc"}}) {
    zet::testing::TempDir folder;
    const std::string name = folder.file("out.avi");
    // Stale content at the target path, so a writer that appended or left it in place would fail
    // the size check.
    zet::testing::writeFile(name, "an older file");
    const TestMovie movie = testing::makeMovie(c.frameBits, 6);
    AviWriterSettings settings;
    settings.codec = c.codec;
    // A rate of 30000/1001 has no common factor, so the reader must return both numbers exactly as
    // written.
    settings.rateNum = 30000;
    settings.rateDen = 1001;
    const std::uint64_t size = testing::writeMovie(name, movie, settings);
    ASSERT_EQ(size, std::filesystem::file_size(name)) << c.name;
    EXPECT_FALSE(std::filesystem::exists(name + ".tmp")) << c.name;

    const std::unique_ptr<AviReader> reader = testing::openAvi(name);
    ASSERT_TRUE(reader) << c.name;
    EXPECT_EQ(reader->video().bits, c.storedBits) << c.name;
    EXPECT_EQ(reader->video().compression, c.compression) << c.name;
    // Reinterprets the literal as a reference to a five-char array so that fourCc takes it like a
    // quoted literal; each handler string holds four characters plus its terminator.
    EXPECT_EQ(reader->video().handler, fourCc(*reinterpret_cast<const char(*)[5]>(c.handler))) << c.name;
    EXPECT_EQ(reader->video().rateNum, 30000u) << c.name;
    EXPECT_EQ(reader->video().rateDen, 1001u) << c.name;
    EXPECT_FALSE(reader->audio()) << c.name;
    ASSERT_EQ(reader->frameCount(), 6u) << c.name;
    for (std::uint32_t f = 0; f < 6; ++f) {
      ASSERT_TRUE(reader->decodeFrame(f)) << c.name << " frame " << f;
      EXPECT_TRUE(reader->isKeyFrame(f)) << c.name << " frame " << f;
      EXPECT_EQ(testing::pictureBgr(reader->picture()), testing::expectedBgr(movie, f)) << c.name << " frame " << f;
      // The expectations assume that the movie changes its palette on frames 0, 2 and 4, so only
      // 8-bit stored files report those changes.
      if (c.storedBits == 8) {
        EXPECT_EQ(reader->paletteChanged(), f == 0 || f == 2 || f == 4) << c.name << " frame " << f;
      }
    }
    const std::string file = zet::testing::readFile(name);
    // Each of the six frames is one chunk in the movie data and one idx1 entry, giving 12 matches.
    EXPECT_EQ(occurrences(file, c.chunkId), 2u * 6) << c.name;  // the chunks and their idx1 entries
    // Four matches fit the palette changes on frames 2 and 4, each as a chunk plus its idx1 entry,
    // with no "00pc" chunk for frame 0.
    EXPECT_EQ(occurrences(file, "00pc"), c.storedBits == 8 ? 4u : 0u) << c.name;
    // The stream header's flags word sits 8 bytes past "vids", after the type and handler codes;
    // it is expected to be nonzero only for 8-bit stored frames.
    const std::uint32_t videoFlags = le32At(file, file.find("vids") + 8);
    EXPECT_EQ(videoFlags, c.storedBits == 8 ? 0x10000u : 0u) << c.name;
    // The +8 skips the chunk id and size, and the +12 skips three header words to reach the main
    // flags.
    EXPECT_EQ(le32At(file, file.find("avih") + 8 + 12), 0x10u) << c.name << ": indexed, not interleaved";
  }
}

// The 1e-9 floor keeps identical pictures from dividing by zero, so they score a large finite
// value. Only a.size() bytes are read, so b must be at least that long.
double psnr(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
  double squares = 0;
  for (std::size_t i = 0; i < a.size(); ++i) squares += (a[i] - b[i]) * (a[i] - b[i]);
  return 10 * std::log10(255.0 * 255.0 * static_cast<double>(a.size()) / std::max(squares, 1e-9));
}

TEST(AviWriter, CodesMotionJpegFramesCloseToTheSource) {
  struct Case {
    std::uint32_t frameBits;
    std::int32_t quality;
    double floor;
  };
  // Quality 50 is held to a lower floor (34 dB) than quality 95 (40 dB). The 8-bit case must reach
  // the same floor as the 32-bit case at quality 95.
  for (const Case& c : {Case{32, 95, 40}, Case{32, 50, 34}, Case{8, 95, 40}}) {
    zet::testing::TempDir folder;
    const std::string name = folder.file("mjpg.avi");
    const TestMovie movie = testing::makeMovie(c.frameBits, 3, true);
    AviWriterSettings settings;
    settings.codec = AviCodec::MotionJpeg;
    settings.jpegQuality = c.quality;
    ASSERT_GT(testing::writeMovie(name, movie, settings), 0u);
    const std::unique_ptr<AviReader> reader = testing::openAvi(name);
    ASSERT_TRUE(reader);
    EXPECT_EQ(reader->video().compression, fourCc("MJPG"));
    EXPECT_EQ(reader->video().handler, fourCc("MJPG"));
    ASSERT_EQ(reader->frameCount(), 3u);
    for (std::uint32_t f = 0; f < 3; ++f) {
      ASSERT_TRUE(reader->decodeFrame(f));
      const double measured = psnr(testing::pictureBgr(reader->picture()), testing::expectedBgr(movie, f));
      EXPECT_GE(measured, c.floor) << c.frameBits << " bits at quality " << c.quality << ", frame " << f;
    }
  }
}

TEST(AviWriter, InterleavesSoundAndKeepsItsBytes) {
  zet::testing::TempDir folder;
  const std::string name = folder.file("sound.avi");
  TestMovie movie = testing::makeMovie(32, 4);
  // 22050 Hz, 16 bits, stereo: blocks of 4 bytes. A submission of 0 bytes
  // writes no chunk; the 2 bytes past the last whole block are not taken.
  testing::addSound(movie, {66160, 0, 5880, 5882});
  const AviSoundFormat sound{22050, 16, 2};
  ASSERT_GT(testing::writeMovie(name, movie, {}, &sound), 0u);

  const std::unique_ptr<AviReader> reader = testing::openAvi(name);
  ASSERT_TRUE(reader && reader->audio());
  const AviAudioStream& audio = *reader->audio();
  EXPECT_TRUE(audio.hasSound());
  EXPECT_EQ(audio.formatBytes, 16u);
  EXPECT_EQ(audio.channels, 2);
  EXPECT_EQ(audio.sampleRate, 22050u);
  EXPECT_EQ(audio.bits, 16);
  EXPECT_EQ(audio.scale, 4u);
  EXPECT_EQ(audio.rate, 88200u);
  const std::vector<std::uint8_t> expected = testing::allSound(movie, 4);
  // The stream length counts blocks, not bytes.
  EXPECT_EQ(audio.length, expected.size() / 4);
  ASSERT_EQ(reader->soundBytes(), expected.size());
  std::vector<std::uint8_t> back(expected.size());
  EXPECT_EQ(reader->readSound(0, back), back.size());
  EXPECT_EQ(back, expected);
  EXPECT_EQ(reader->frameCount(), 4u);

  const std::string file = zet::testing::readFile(name);
  // Three sound chunks: 66160, 5880, and 5880 taken from the 5882 bytes, while the empty
  // submission adds none. Each is counted twice.
  EXPECT_EQ(occurrences(file, "01wb"), 3u * 2);  // chunks and idx1 entries
  // Against the 0x10 that sound-free files give, the extra 0x100 bit appears only when sound
  // chunks are written between frames.
  EXPECT_EQ(le32At(file, file.find("avih") + 8 + 12), 0x110u) << "indexed and interleaved";
  const std::size_t auds = file.find("auds");
  // The stream header holds type, handler, flags, then two 16-bit fields, so the initial frames
  // field is 16 bytes past "auds" and the sample size is 44 bytes past it.
  EXPECT_EQ(le32At(file, auds + 16), 16540u) << "initial frames";
  EXPECT_EQ(le32At(file, auds + 44), 4u) << "sample size";
  // The chunks in call order: sound, frame, frame, sound, sound, frame...
  EXPECT_LT(file.find("01wb"), file.find("00db"));
}

TEST(AviWriter, GoesOnAsOpenDmlPastTheRiffLimit) {
  zet::testing::TempDir folder;
  const std::string name = folder.file("long.avi");
  for (const std::uint32_t frameBits : {8u, 32u}) {
    TestMovie movie = testing::makeMovie(frameBits, 24);
    // Odd chunks of 8-bit mono sound: each padded to an even size.
    testing::addSound(movie, std::vector<std::size_t>(24, 587));
    AviWriterSettings settings;
    settings.riffLimit = 12000;
    const AviSoundFormat sound{8820, 8, 1};
    ASSERT_GT(testing::writeMovie(name, movie, settings, &sound), 0u);

    const std::string file = zet::testing::readFile(name);
    // The first RIFF is "AVI " and each later one carries "AVIX", so the count assumes those four
    // bytes appear nowhere in the data.
    const std::size_t riffs = occurrences(file, "AVIX") + 1;
    EXPECT_GE(riffs, 3u) << frameBits;
    // Every RIFF within the limit, the sizes adding up to the file.
    std::uint64_t at = 0;
    // Walks the RIFF headers one after another: each next header is 8 + size bytes past the last.
    // Every RIFF must fit the 12000-byte limit, and the walk must land exactly on the file's end.
    for (std::size_t riff = 0; riff < riffs; ++riff) {
      ASSERT_EQ(file.compare(at, 4, "RIFF"), 0) << frameBits << " RIFF " << riff;
      const std::uint32_t size = le32At(file, at + 4);
      EXPECT_LE(size + 8u, settings.riffLimit) << frameBits << " RIFF " << riff;
      at += 8 + size;
    }
    EXPECT_EQ(at, file.size()) << frameBits;
    // One "ix00" and one "ix01" per RIFF, while the older idx1 index is written only once.
    EXPECT_EQ(occurrences(file, "ix00"), riffs) << frameBits;
    EXPECT_EQ(occurrences(file, "ix01"), riffs) << frameBits;
    EXPECT_EQ(occurrences(file, "idx1"), 1u) << frameBits;
    EXPECT_EQ(le32At(file, file.find("dmlh") + 8), 24u) << frameBits;
    // The main header's frame count, 16 bytes past its flags offset, counts only the first RIFF's
    // frames, while "dmlh" and the stream length give all 24.
    EXPECT_LT(le32At(file, file.find("avih") + 8 + 16), 24u) << frameBits << ": the first RIFF's frames";
    EXPECT_EQ(le32At(file, file.find("vids") + 32), 24u) << frameBits << ": the stream's length";

    const std::unique_ptr<AviReader> reader = testing::openAvi(name);
    ASSERT_TRUE(reader);
    ASSERT_EQ(reader->frameCount(), 24u) << frameBits;
    for (std::uint32_t f = 0; f < 24; ++f) {
      ASSERT_TRUE(reader->decodeFrame(f));
      EXPECT_EQ(testing::pictureBgr(reader->picture()), testing::expectedBgr(movie, f)) << frameBits << " frame " << f;
    }
    // Mono 8-bit sound has a block size of 1 byte.
    const std::vector<std::uint8_t> expected = testing::allSound(movie, 1);
    ASSERT_EQ(reader->soundBytes(), expected.size());
    std::vector<std::uint8_t> back(expected.size());
    reader->readSound(0, back);
    EXPECT_EQ(back, expected) << frameBits;
  }
}

TEST(AviWriter, RefusesSettingsTheFormatCannotHold) {
  zet::testing::TempDir folder;
  struct Case {
    const char* name;
    AviWriterSettings settings;
  };
  // Every refused case below differs from these valid settings in one field only.
  const AviWriterSettings good{.width = 8, .height = 8, .rateNum = 15, .rateDen = 1};
  // Copies `good` and applies one change, so each case names the single field that must make
  // create fail.
  auto with = [&](auto change) {
    AviWriterSettings settings = good;
    change(settings);
    return settings;
  };
  // 30000 × 30000 is 9e8 pixels, so at three or four bytes a pixel one frame passes 2 GiB.
  for (const Case& c : {
           Case{"zero width", with([](auto& s) { s.width = 0; })},
           Case{"zero height", with([](auto& s) { s.height = 0; })},
           Case{"zero rate numerator", with([](auto& s) { s.rateNum = 0; })},
           Case{"zero rate denominator", with([](auto& s) { s.rateDen = 0; })},
           Case{"RLE8 of 32-bit frames", with([](auto& s) { s.codec = AviCodec::Rle8; })},
           Case{"16-bit frames", with([](auto& s) { s.frameBits = 16; })},
           Case{"a frame past 2 GiB", with([](auto& s) { s.width = s.height = 30000; })},
       }) {
    EXPECT_FALSE(AviWriter::create(folder.file("refused.avi"), c.settings)) << c.name;
    // A refusal must not leave a temporary file behind.
    EXPECT_FALSE(std::filesystem::exists(folder.file("refused.avi.tmp"))) << c.name;
  }
  EXPECT_FALSE(AviWriter::create(folder.file("no such folder/out.avi"), good));

  const std::unique_ptr<AviWriter> writer = AviWriter::create(folder.file("sound.avi"), good);
  ASSERT_TRUE(writer);
  // In turn: a zero sample rate, 12 bits, three channels and zero channels, each refused while the
  // writer stays usable.
  for (const AviSoundFormat& format : {AviSoundFormat{0, 16, 2}, AviSoundFormat{22050, 12, 2},
                                       AviSoundFormat{22050, 16, 3}, AviSoundFormat{22050, 16, 0}}) {
    EXPECT_FALSE(writer->setSound(format)) << format.sampleRate << " " << format.bits << " " << format.channels;
  }
  // Before setSound succeeds there is no sound stream, so putSound takes no bytes.
  EXPECT_EQ(writer->putSound(std::vector<std::uint8_t>(64)), 0u) << "no sound stream";
  EXPECT_TRUE(writer->setSound({11025, 8, 1}));
  // The sound format can be set only once per writer.
  EXPECT_FALSE(writer->setSound({11025, 8, 1})) << "a second time";
}

// The file size limit makes a real write failure, even for root.
int writeUnderSizeLimit(const std::string& name, rlim_t bytes) {
  // Ignoring SIGXFSZ turns a write past the limit into a failed write call instead of the signal
  // that would end the process.
  signal(SIGXFSZ, SIG_IGN);
  rlimit limit{};
  // Reads the current limits so that the hard limit stays as it is and only the soft limit is
  // lowered.
  getrlimit(RLIMIT_FSIZE, &limit);
  limit.rlim_cur = bytes;
  // The exit codes 10 to 13 tell the parent which step went wrong; 0 means the writer both
  // finished its close and reported the failure.
  if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return 10;
  const TestMovie movie = testing::makeMovie(32, 40);
  std::unique_ptr<AviWriter> writer =
      AviWriter::create(name, {.width = kWidth, .height = kHeight, .rateNum = 15, .rateDen = 1});
  if (!writer) return 11;
  // putFrame's results are ignored: the failure is checked only after close.
  for (const auto& frame : movie.frames) writer->putFrame(frame.data(), movie.pitch, nullptr);
  // The file is buffered: the failure may come only with the close.
  if (writer->close() != 0) return 12;
  return writer->failed() ? 0 : 13;
}

TEST(AviWriter, AFailedWriteLeavesTheExistingFileAlone) {
  zet::testing::TempDir folder;
  const std::string name = folder.file("kept.avi");
  zet::testing::writeFile(name, "the older file");
  // The lowered size limit and the ignored signal stay in the child process, so the parent and the
  // test runner are untouched.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  // _exit skips the exit handlers and stdio flushing that the child shares with the parent's test
  // runner.
  if (child == 0) _exit(writeUnderSizeLimit(name, 20000));
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  // The failed write must leave the earlier content byte for byte.
  EXPECT_EQ(zet::testing::readFile(name), "the older file");
  EXPECT_FALSE(std::filesystem::exists(name + ".tmp"));

  // A writer dropped without its close writes nothing either.
  {
    // The writer goes out of scope at the closing brace without close being called.
    const TestMovie movie = testing::makeMovie(8, 1);
    const std::unique_ptr<AviWriter> writer =
        AviWriter::create(name, {.width = kWidth, .height = kHeight, .rateNum = 15, .rateDen = 1, .frameBits = 8});
    ASSERT_TRUE(writer);
    EXPECT_TRUE(writer->putFrame(movie.frames[0].data(), movie.pitch, movie.palettes[0].data()));
  }
  // Dropping the writer must neither replace the old file nor leave its temporary file.
  EXPECT_EQ(zet::testing::readFile(name), "the older file");
  EXPECT_FALSE(std::filesystem::exists(name + ".tmp"));
}

}  // namespace
}  // namespace zet::avi
