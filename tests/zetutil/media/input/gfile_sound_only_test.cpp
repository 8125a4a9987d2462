// Media input's sound-only source: a sound file read as a run of small
// black pictures that spans its sound.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/temp_dir.h"
#include "tests/zetutil/sound/input/sound_fixtures.h"
#include "zetutil.h"

namespace zet::testing {
namespace {

// Only the name and one argument of 256 are set, and every other option is zero or null, so both
// tests open with the same settings.
GFile* openPictures(const std::string& name) {
  return GFileOpen(name.c_str(), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 256, 0, 0, 0, nullptr, nullptr, nullptr);
}

TEST(GFileSoundOnly, SoundFileGivesFourByFourPicturesSpanningItsSound) {
  TempDir dir;
  // One second of 22050 Hz 16-bit mono: 44100 x 15 / 44100 + 1 pictures.
  writeFile(dir.file("tone.wav"), plainWave(22050, 1, 16, std::string(44100, '\0')));
  struct Case {
    std::string name;
    std::uint32_t frames;
  } cases[] = {{dir.file("tone.wav"), 16}, {dir.file("tone"), 16}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GFile* file = openPictures(c.name);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->type, 512u);
    EXPECT_STREQ(file->type_name, "Sound-only");
    EXPECT_STREQ(file->name, c.name.c_str());
    EXPECT_EQ(file->source_width, 4u);
    EXPECT_EQ(file->source_height, 4u);
    EXPECT_EQ(file->bits, 8u);
    EXPECT_EQ(file->source_num, 15u);
    EXPECT_EQ(file->source_den, 1u);
    EXPECT_EQ(file->source_frames, c.frames);
    // Gets are counted until last_frame is set, so the number delivered must match source_frames.
    std::uint32_t delivered = 0;
    do {
      ASSERT_EQ(GFileGet(file, 0, 0, 0, 100, 1.0f, 0), 1);
      ++delivered;
      // Each picture pixel spans four elements of pixels and pitch counts elements, so this checks
      // that the first element of all 16 pixels is zero.
      for (std::uint32_t i = 0; i < 4 * 4; ++i) ASSERT_EQ(file->pixels[i / 4 * file->pitch + i % 4 * 4], 0u);
    } while (!file->last_frame);
    EXPECT_EQ(delivered, c.frames);
    GFileClose(file);
  }
}

TEST(GFileSoundOnly, SoundInputsRefusalLeavesTheFileUnread) {
  TempDir dir;
  writeFile(dir.file("float.wav"), waveFile(riffChunk("fmt ", formatPayload(3, 1, 8000, 32)) + riffChunk("data", "abcd")));
  // The sound reader refuses this format chunk, so the open fails with null instead of giving a
  // picture source.
  EXPECT_EQ(openPictures(dir.file("float.wav")), nullptr);
}

}  // namespace
}  // namespace zet::testing
