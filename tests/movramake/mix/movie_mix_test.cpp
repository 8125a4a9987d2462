// MovraMix through the exported interface: tracks replaced, removed and
// added, the video copied byte for byte, the input checked before anything
// is written, and the output replaced only when the mix completes.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "movramake.h"
#include "tests/support/temp_dir.h"
#include "tests/movramake/test_movie.h"

namespace {

// Every movie made here is 32 x 16 pixels and 12 frames long; kFrames also fixes where the index
// entries lie in parse and in the damaged-file test.
constexpr std::uint32_t kWidth = 32, kHeight = 16, kFrames = 12;

// Reads a 4-byte word in host byte order through memcpy, so offsets need no alignment; offset + 4
// must lie within bytes.
std::uint32_t wordAt(const std::string& bytes, std::size_t offset) {
  std::uint32_t value = 0;
  std::memcpy(&value, bytes.data() + offset, 4);
  return value;
}

void putWord(std::string& bytes, std::size_t offset, std::uint32_t value) { std::memcpy(&bytes[offset], &value, 4); }

// What a movie file holds, parsed as its layout says.
struct Parsed {
  std::uint32_t frames = 0, tracks = 0;
  std::vector<std::uint32_t> formats, ids, bufferSizes;
  std::vector<std::string> video;                 // per frame
  std::vector<std::vector<std::uint32_t>> sound;  // per frame and track: decoded size (0 when none)
};

// Follows the layout the tests rely on: the frame count at 8, the track count at 40, then three
// per-track tables of 4-byte words from 44 (buffer sizes, formats, ids), then frames + 1 index
// entries. With one track, the index starts at 56. Each frame's packet runs from its entry to the
// next and holds, for each track, a size word followed by that many bytes, then the video.
Parsed parse(const std::string& file) {
  Parsed p;
  p.frames = wordAt(file, 8);
  p.tracks = wordAt(file, 40);
  std::size_t at = 44;
  for (auto* table : {&p.bufferSizes, &p.formats, &p.ids}) {
    for (std::uint32_t t = 0; t < p.tracks; ++t, at += 4) table->push_back(wordAt(file, at));
  }
  for (std::uint32_t f = 0; f < p.frames; ++f) {
    // Bit 0 of an index entry is a flag, cleared here to get the offset.
    std::size_t packet = wordAt(file, at + 4 * f) & ~1u;
    const std::size_t end = wordAt(file, at + 4 * (f + 1)) & ~1u;
    std::vector<std::uint32_t> sizes;
    for (std::uint32_t t = 0; t < p.tracks; ++t) {
      const std::uint32_t size = wordAt(file, packet);
      // A nonzero size is followed by that track's data, whose first word is kept as its decoded
      // size; a size of 0 records 0.
      sizes.push_back(size ? wordAt(file, packet + 4) : 0);
      packet += 4 + size;
    }
    p.sound.push_back(sizes);
    p.video.push_back(file.substr(packet, end - packet));
  }
  return p;
}

// Counts the bytes steadySound has handed out since SetUp or the last reset.
std::uint64_t pulled = 0;
// Fills every request with 0x11 bytes and always reports the full count, so pulled measures
// exactly what a mix asks for.
std::uint32_t ZET_CALL steadySound(void*, uint32_t, void* buffer, uint32_t bytes) {
  std::memset(buffer, 0x11, bytes);
  pulled += bytes;
  return bytes;
}

struct Messages {
  std::vector<std::string> errors;
  int stopAt = -1;
};
// The callback gets no test object, so SetUp points this at the fixture's log.
Messages* messages = nullptr;
int32_t ZET_CALL record(uint32_t kind, void* subject, const char* text) {
  if (kind == 2) messages->errors.push_back(text);
  // Kind 2 texts are kept as errors. For kind 1 the subject is a MovraMixProgress, and returning 1
  // at frame stopAt is how AStopDiscardsTheOutputAndKeepsTheOldOne halts a mix.
  if (kind == 1 && messages->stopAt >= 0 && static_cast<MovraMixProgress*>(subject)->frame == static_cast<std::uint32_t>(messages->stopAt)) return 1;
  return 0;
}

class MovieMix : public ::testing::Test {
 protected:
  void SetUp() override {
    messages = &log_;
    pulled = 0;
  }

  // Writes kFrames scene pictures into input_ with either no sound or one track (id 5, 22050 Hz)
  // fed by steadySound; a close that returns 0 fails the test.
  void makeMovie(std::uint32_t trackCount) {
    MovraMakeTrack track{5, 22050, 16, 1, 40, 0, steadySound};
    MovraMakeHandle handle = MovraMake(input_.c_str(), kWidth * 4, kWidth, kHeight, kFrames, 0, 0, 15, 1, trackCount,
                                       trackCount ? &track : nullptr, 4, nullptr);
    ASSERT_NE(handle, nullptr);
    for (std::uint32_t f = 0; f < kFrames; ++f) {
      const std::vector<std::uint8_t> picture = movra::testing::scenePicture(kWidth, kHeight, f);
      MovraMakePutVideo(handle, 400, 1200, 0, picture.data());
    }
    ASSERT_GT(MovraMakeClose(handle, 0), 0u);
  }

  zet::testing::TempDir dir_;
  std::string input_ = dir_.file("in.mvr");
  std::string output_ = dir_.file("out.mvr");
  Messages log_;
};

TEST_F(MovieMix, ANullCallbackRemovesTheTrackAndLeavesTheVideoAsItWas) {
  makeMovie(1);
  MovraMakeTrack remove{5, 22050, 16, 1, 40, 0, nullptr};
  // After the mix, a descriptor that matched an input track has its sample_rate set to 0, and the
  // return value is the output's size in bytes.
  const std::uint32_t size = MovraMix(input_.c_str(), output_.c_str(), 0, 0, 0, 0, 1, &remove, record);
  const std::string file = zet::testing::readFile(output_);
  EXPECT_EQ(size, file.size());
  EXPECT_EQ(remove.sample_rate, 0u) << "a matched descriptor is marked";
  const Parsed in = parse(zet::testing::readFile(input_)), out = parse(file);
  EXPECT_EQ(out.tracks, 0u);
  EXPECT_EQ(out.frames, kFrames);
  EXPECT_EQ(out.video, in.video);
  EXPECT_EQ(file.substr(0, 4), "MVRi");
  // The word at 4 holds the file size minus its first 8 bytes.
  EXPECT_EQ(wordAt(file, 4), file.size() - 8);
}

TEST_F(MovieMix, ANewTrackIsCodedForTheWholeMovieAfterTheInputsTracks) {
  makeMovie(1);
  MovraMakeTrack added{9, 11025, 16, 2, 150, 0, steadySound};
  ASSERT_GT(MovraMix(input_.c_str(), output_.c_str(), 0, 0, 0, 0, 1, &added, record), 0u);
  const Parsed in = parse(zet::testing::readFile(input_)), out = parse(zet::testing::readFile(output_));
  ASSERT_EQ(out.tracks, 2u);
  EXPECT_EQ(out.ids[0], 5u);
  EXPECT_EQ(out.ids[1], 9u);
  EXPECT_EQ(out.formats[0], in.formats[0]);
  EXPECT_EQ(out.formats[1], 11025u | 0x40000000u | 0x20000000u | 0x80000000u);
  std::uint64_t decoded = 0;
  for (std::uint32_t f = 0; f < kFrames; ++f) {
    EXPECT_EQ(out.sound[f][0], in.sound[f][0]) << "the kept track is copied";
    decoded += out.sound[f][1];
  }
  // 11025 Hz, 16 bits and 2 channels make 44100 bytes a second, and 44100 x 12 / 15 = 35280. That
  // is already a multiple of 4, so rounding up to whole 4-byte groups leaves it unchanged.
  EXPECT_EQ(decoded, (44100u * kFrames / 15 + 3) & ~3u);
  EXPECT_EQ(out.video, in.video);
  EXPECT_EQ(added.sample_rate, 11025u) << "an unmatched descriptor keeps its rate";
}

TEST_F(MovieMix, ADelayFeedsSilenceFirstAndMixingIntoTheInputsOwnNameWorks) {
  makeMovie(1);
  const Parsed before = parse(zet::testing::readFile(input_));
  MovraMakeTrack replace{5, 22050, 16, 1, 40, 0, steadySound};
  pulled = 0;
  ASSERT_GT(MovraMix(input_.c_str(), output_.c_str(), 0, 0, 0, 1, 1, &replace, record), 0u);
  const std::uint64_t withoutDelay = pulled;
  // The first mix zeroed sample_rate on the matched descriptor, so it is restored before the
  // descriptor is used again.
  replace.sample_rate = 22050;
  pulled = 0;
  ASSERT_GT(MovraMix(input_.c_str(), input_.c_str(), 0, 0, 0, -500, 1, &replace, record), 0u);
  // Mixing into the input's own name leaves no .tmp file behind, and the rewritten input keeps its
  // video.
  EXPECT_FALSE(std::filesystem::exists(input_ + ".tmp"));
  const Parsed after = parse(zet::testing::readFile(input_));
  EXPECT_EQ(after.tracks, 1u);
  EXPECT_EQ(after.video, before.video);
  // The same blocks are coded; the first half second (22050 bytes, cut to
  // whole sample pairs) comes from the silence, not the callback. A delay
  // argument of 1 means none.
  EXPECT_EQ(withoutDelay - pulled, 22048u);
}

TEST_F(MovieMix, RefusesWhatItCannotMixWithTheMessageAndWritesNothing) {
  makeMovie(0);
  MovraMakeTrack track{1, 22050, 16, 1, 40, 0, steadySound};
  EXPECT_EQ(MovraMix(input_.c_str(), output_.c_str(), 0, 0, 0, 0, 0, &track, record), 0u);
  // With zero descriptors the call returns 0 without logging anything; the four refusals below
  // each log one message, in this order.
  EXPECT_TRUE(log_.errors.empty()) << "no descriptors: nothing to do";

  EXPECT_EQ(MovraMix(dir_.file("absent.mvr").c_str(), output_.c_str(), 0, 0, 0, 0, 1, &track, record), 0u);
  zet::testing::writeFile(dir_.file("text.mvr"), std::string(100, 'x'));
  EXPECT_EQ(MovraMix(dir_.file("text.mvr").c_str(), output_.c_str(), 0, 0, 0, 0, 1, &track, record), 0u);
  std::string damaged = zet::testing::readFile(input_);
  const std::uint32_t past = static_cast<std::uint32_t>(damaged.size() + 100);
  // With no tracks the index starts at 44, so entry kFrames, which ends the last packet, lies at
  // 44 + 4 x 12 = 92.
  std::memcpy(&damaged[44 + 4 * kFrames], &past, 4);  // the end of the last packet lies past the file
  zet::testing::writeFile(dir_.file("damaged.mvr"), damaged);
  EXPECT_EQ(MovraMix(dir_.file("damaged.mvr").c_str(), output_.c_str(), 0, 0, 0, 0, 1, &track, record), 0u);
  MovraMakeTrack threeChannels{1, 22050, 16, 3, 40, 0, steadySound};
  EXPECT_EQ(MovraMix(input_.c_str(), output_.c_str(), 0, 0, 0, 0, 1, &threeChannels, record), 0u);
  const std::vector<std::string> expected = {
      "Couldn't open input Movra file.", "Input file isn't a Movra file.",
      "The input Movra file is damaged: its index or packets lie outside it.",
      "Each Movra sound track needs 1 or 2 channels and a sample rate of 1 to 65535 Hz."};
  EXPECT_EQ(log_.errors, expected);
  // None of the refusals leaves an output or a .tmp file.
  EXPECT_FALSE(std::filesystem::exists(output_));
  EXPECT_FALSE(std::filesystem::exists(output_ + ".tmp"));
}

TEST_F(MovieMix, RefusesAMovieWithoutAFrameRateEvenWhenTheCallGivesOne) {
  makeMovie(1);
  const std::string movie = zet::testing::readFile(input_);
  MovraMakeTrack track{9, 22050, 16, 1, 40, 0, steadySound};
  pulled = 0;
  // Zeroing either the word at 28 (the frame rate the last test reads) or the word at 32 gets the
  // input refused as not a Movra file. This happens even when a rate of 30 is given, and before
  // any sound is pulled.
  for (const std::size_t ratePart : {28u, 32u}) {
    for (const std::uint32_t givenRate : {0u, 30u}) {
      std::string rateless = movie;
      putWord(rateless, ratePart, 0);
      zet::testing::writeFile(input_, rateless);
      log_.errors.clear();
      // Reset each time so every call gets the same descriptor.
      track.sample_rate = 22050;
      EXPECT_EQ(MovraMix(input_.c_str(), output_.c_str(), 0, givenRate, 1, 0, 1, &track, record), 0u);
      EXPECT_EQ(log_.errors, std::vector<std::string>{"Input file isn't a Movra file."})
          << "rate word at " << ratePart << ", rate given " << givenRate;
      EXPECT_EQ(pulled, 0u) << "no sound is asked for";
      EXPECT_FALSE(std::filesystem::exists(output_));
      EXPECT_FALSE(std::filesystem::exists(output_ + ".tmp"));
    }
  }
}

// A packet runs from its index entry to the next, so the packets need not
// start right after the index: the mix reads each where the index puts it.
TEST_F(MovieMix, PacketsAwayFromTheIndexAreReadWhereTheIndexPutsThem) {
  makeMovie(1);
  const std::string packed = zet::testing::readFile(input_);
  // kIndexAt is 44 plus the one track's three 4-byte table words.
  constexpr std::size_t kIndexAt = 44 + 12, kRoom = 1000;  // even: bit 0 of an entry is the key flag
  const std::size_t indexEnd = kIndexAt + 4 * (kFrames + 1);
  // 1000 filler bytes go between the index and the first packet, and every one of the 13 entries
  // moves by 1000.
  std::string moved = packed.substr(0, indexEnd) + std::string(kRoom, '\xEE') + packed.substr(indexEnd);
  for (std::uint32_t f = 0; f <= kFrames; ++f) {
    putWord(moved, kIndexAt + 4 * f, wordAt(packed, kIndexAt + 4 * f) + static_cast<std::uint32_t>(kRoom));
  }
  // The size word at 4 must follow the file's new length.
  putWord(moved, 4, static_cast<std::uint32_t>(moved.size() - 8));
  zet::testing::writeFile(input_, moved);

  MovraMakeTrack added{9, 11025, 16, 1, 40, 0, steadySound};
  ASSERT_GT(MovraMix(input_.c_str(), output_.c_str(), 0, 0, 0, 0, 1, &added, record), 0u)
      << (log_.errors.empty() ? "" : log_.errors[0]);
  // The output is compared with the parse of the unshifted file, so the packets must have been
  // read through the shifted entries.
  const Parsed in = parse(packed), out = parse(zet::testing::readFile(output_));
  ASSERT_EQ(out.tracks, 2u);
  EXPECT_EQ(out.video, in.video);
  for (std::uint32_t f = 0; f < kFrames; ++f) EXPECT_EQ(out.sound[f][0], in.sound[f][0]) << "frame " << f;
}

// A track's format word holds its rate in 16 bits, and 0 marks a descriptor
// that already found its track.
TEST_F(MovieMix, RefusesSoundRatesNoTrackCanCarry) {
  makeMovie(1);
  // Rates 0 and 65536 are refused both for a replacing descriptor and for a removing one with no
  // callback.
  for (const std::uint32_t rate : {0u, 65536u}) {
    for (const MovraMakeSoundCallback callback : {steadySound, static_cast<MovraMakeSoundCallback>(nullptr)}) {
      log_.errors.clear();
      MovraMakeTrack track{5, rate, 16, 1, 40, 0, callback};
      EXPECT_EQ(MovraMix(input_.c_str(), output_.c_str(), 0, 0, 0, 0, 1, &track, record), 0u) << rate;
      EXPECT_EQ(log_.errors, std::vector<std::string>{
                                 "Each Movra sound track needs 1 or 2 channels and a sample rate of 1 to 65535 Hz."})
          << rate;
      EXPECT_EQ(track.sample_rate, rate) << "a refused descriptor is left as it was";
      EXPECT_FALSE(std::filesystem::exists(output_));
    }
  }
  MovraMakeTrack highest{9, 65535, 16, 1, 40, 0, steadySound};
  ASSERT_GT(MovraMix(input_.c_str(), output_.c_str(), 0, 0, 0, 0, 1, &highest, record), 0u);
  // 65535 is accepted and reads back from the low 16 bits of the added track's format word.
  EXPECT_EQ(parse(zet::testing::readFile(output_)).formats[1] & 0xFFFFu, 65535u);
}

TEST_F(MovieMix, AStopDiscardsTheOutputAndKeepsTheOldOne) {
  makeMovie(0);
  zet::testing::writeFile(output_, "old contents");
  // record returns 1 when the progress reaches frame 3, which stops the mix part way.
  log_.stopAt = 3;
  MovraMakeTrack track{1, 22050, 16, 1, 40, 0, steadySound};
  EXPECT_EQ(MovraMix(input_.c_str(), output_.c_str(), 0, 0, 0, 0, 1, &track, record), 0u);
  EXPECT_EQ(zet::testing::readFile(output_), "old contents");
  EXPECT_FALSE(std::filesystem::exists(output_ + ".tmp"));
}

TEST_F(MovieMix, AShortWriteDiscardsTheOutputKeepsTheOldOneAndSaysWhy) {
  makeMovie(1);
  zet::testing::writeFile(output_, "old contents");
  const auto inputBytes = std::filesystem::file_size(input_);
  // The file-size limit is set in a forked child so it cannot affect the test process. The child
  // reports through its exit status, which is 0 only when the mix returned 0 with the expected
  // message.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // A file-size limit below the mix's size stands for a full drive.
    signal(SIGXFSZ, SIG_IGN);
    // With SIGXFSZ ignored, a write past the limit fails instead of killing the child; the limit
    // is half the input's size.
    const rlimit limit{inputBytes / 2, inputBytes / 2};
    setrlimit(RLIMIT_FSIZE, &limit);
    MovraMakeTrack track{5, 22050, 16, 1, 40, 0, steadySound};
    const std::uint32_t size = MovraMix(input_.c_str(), output_.c_str(), 0, 0, 0, 0, 1, &track, record);
    const bool said =
        log_.errors == std::vector<std::string>{"Movra couldn't write the whole file (the drive may be full)."};
    // _exit leaves the child without running exit handlers or flushing stdio.
    _exit(size == 0 && said ? 0 : 11);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(zet::testing::readFile(output_), "old contents");
  EXPECT_FALSE(std::filesystem::exists(output_ + ".tmp"));
}

TEST_F(MovieMix, AMovieInsideALargerFileIsReadFromItsOffset) {
  makeMovie(0);
  const std::string wrapped = std::string(1000, 'p') + zet::testing::readFile(input_);
  zet::testing::writeFile(dir_.file("wrapped.bin"), wrapped);
  MovraMakeTrack track{1, 22050, 16, 1, 40, 0, steadySound};
  // Offset 1000 skips the prefix, and the 30 that follows is the frame rate the output must carry
  // at word 28.
  ASSERT_GT(MovraMix(dir_.file("wrapped.bin").c_str(), output_.c_str(), 1000, 30, 1, 0, 1, &track, record), 0u);
  const std::string file = zet::testing::readFile(output_);
  EXPECT_EQ(parse(file).video, parse(zet::testing::readFile(input_)).video);
  EXPECT_EQ(wordAt(file, 28), 30u) << "the frame rate given replaces the input's";
}

}  // namespace
