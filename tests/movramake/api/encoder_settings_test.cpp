/*
 * Tests for makeEncoderSettings. Each test copies validArguments, changes one field, and then
 * checks either the settings that come back or the error pointer. The window is clamped, the
 * picture code becomes video flags, and the frame rate is reduced to lowest terms. planeGeometry
 * pads the planes to whole blocks. A table of single changes must each give a non-null error,
 * while the largest accepted values together give none.
 */
#include "movramake/api/encoder_settings.h"

#include <gtest/gtest.h>

#include <string>

namespace movra {
namespace {

// A baseline that every test copies and then changes in one field, so a failure points at that
// field alone.
EncoderArguments validArguments() {
  EncoderArguments arguments;
  arguments.name = "out.mvr";
  arguments.width = 64;
  arguments.height = 48;
  arguments.frameCount = 10;
  arguments.rateNum = 30;
  arguments.rateDiv = 1;
  arguments.window = 8;
  return arguments;
}

TEST(EncoderSettings, ClampsTheWindowToTwoThroughSixtyFour) {
  // Values below 2 rise to 2, values above 64 fall to 64, and values in range pass unchanged: 0
  // gives 2 and 100 gives 64.
  for (auto [given, expected] : {std::pair{0u, 2u}, {1u, 2u}, {2u, 2u}, {8u, 8u}, {64u, 64u}, {100u, 64u}}) {
    EncoderArguments arguments = validArguments();
    arguments.window = given;
    EXPECT_EQ(makeEncoderSettings(arguments).settings.window, expected) << given;
  }
}

TEST(EncoderSettings, ReadsThePictureCodeDigitWise) {
  struct Case {
    std::uint32_t code;
    std::uint32_t flags;
  };
  // The digits are read separately: 1100 sets the bits of both 1000 and 100, 2100 gives the same
  // flags as 1100, and 99 gives the same flags as 3.
  for (const Case& c : {Case{0, 0}, Case{3, 0x30000000}, Case{100, 0x00020000}, Case{1100, 0x00120000},
                        Case{2100, 0x00120000}, Case{1000, 0x00100000}, Case{99, 0x30000000},
                        Case{15, 0xF0000000}}) {
    EncoderArguments arguments = validArguments();
    arguments.pictureCode = c.code;
    EXPECT_EQ(makeEncoderSettings(arguments).settings.videoFlags(), c.flags) << c.code;
  }
}

TEST(EncoderSettings, ReducesTheFrameRateToLowestTerms) {
  for (auto [num, div, reducedNum, reducedDiv] :
       {std::tuple{30000u, 1001u, 30000u, 1001u}, {60u, 2u, 30u, 1u}, {48u, 36u, 4u, 3u}}) {
    EncoderArguments arguments = validArguments();
    arguments.rateNum = num;
    arguments.rateDiv = div;
    const EncoderSettings settings = makeEncoderSettings(arguments).settings;
    EXPECT_EQ(settings.rateNum, reducedNum);
    EXPECT_EQ(settings.rateDiv, reducedDiv);
  }
}

TEST(EncoderSettings, PadsPlanesToWholeBlocks) {
  // Luma sides round up to the next multiple of 8, so 33 becomes 40 and 17 becomes 24.
  const PlaneGeometry g = planeGeometry(33, 17);
  EXPECT_EQ(g.lumaWidth, 40u);
  EXPECT_EQ(g.lumaHeight, 24u);
  EXPECT_EQ(g.chromaWidth, 24u);  // (33 + 1) / 2 = 17, rounded up
  EXPECT_EQ(g.chromaHeight, 16u);  // 9 rounded up
}

TEST(EncoderSettings, RefusesArgumentsThatMakeNoFile) {
  // The name limit lies between these two lengths: 251 characters are accepted and 252 are
  // refused.
  const std::string longest(251, 'a'), tooLong(252, 'a');
  // A track whose callback returns 0; each bad track below copies it and breaks one field.
  const MovraMakeTrack goodTrack{1, 22050, 16, 1, 50, 0,
                                 [](void*, uint32_t, void*, uint32_t) -> uint32_t { return 0; }};
  MovraMakeTrack noCallback = goodTrack;
  noCallback.callback = nullptr;
  MovraMakeTrack threeChannels = goodTrack;
  threeChannels.channels = 3;
  MovraMakeTrack noRate = goodTrack;
  noRate.sample_rate = 0;
  MovraMakeTrack rateTooHigh = goodTrack;
  rateTooHigh.sample_rate = 65536;

  struct Case {
    const char* what;
    void (*change)(EncoderArguments&);
  };
  // These are statics because the lambdas in the table must capture nothing to convert to plain
  // function pointers.
  static const std::string* longName = &tooLong;
  static const MovraMakeTrack* badTracks[] = {&noCallback, &threeChannels, &noRate, &rateTooHigh};
  // Each entry breaks one rule, one step past the accepted values at the end: width 4033 against
  // 4032, height 16385 against 16384, and a sample rate of 65536.
  const Case refused[] = {
      {"null name", [](EncoderArguments& a) { a.name = nullptr; }},
      {"empty name", [](EncoderArguments& a) { a.name = ""; }},
      {"252 characters", [](EncoderArguments& a) { a.name = longName->c_str(); }},
      {"width 0", [](EncoderArguments& a) { a.width = 0; }},
      {"height 0", [](EncoderArguments& a) { a.height = 0; }},
      {"width past the format", [](EncoderArguments& a) { a.width = 4033; }},
      {"height past the limit", [](EncoderArguments& a) { a.height = 16385; }},
      {"no frames", [](EncoderArguments& a) { a.frameCount = 0; }},
      {"index past 4 GB", [](EncoderArguments& a) { a.frameCount = 0xFFFFFFFF; }},
      {"rate dividend 0", [](EncoderArguments& a) { a.rateNum = 0; }},
      {"rate divider 0", [](EncoderArguments& a) { a.rateDiv = 0; }},
      {"tracks without records", [](EncoderArguments& a) { a.trackCount = 1; }},
      {"track without callback", [](EncoderArguments& a) { a.trackCount = 1, a.tracks = badTracks[0]; }},
      {"three channels", [](EncoderArguments& a) { a.trackCount = 1, a.tracks = badTracks[1]; }},
      {"rate 0", [](EncoderArguments& a) { a.trackCount = 1, a.tracks = badTracks[2]; }},
      {"rate past 16 bits", [](EncoderArguments& a) { a.trackCount = 1, a.tracks = badTracks[3]; }},
  };
  // Each change goes into a fresh copy of the baseline, so every case breaks exactly one rule.
  for (const Case& c : refused) {
    EncoderArguments arguments = validArguments();
    c.change(arguments);
    EXPECT_NE(makeEncoderSettings(arguments).error, nullptr) << c.what;
  }

  // All the largest accepted values together with a valid track must give no error, so each
  // refusal above comes from its single change.
  EncoderArguments accepted = validArguments();
  accepted.name = longest.c_str();
  accepted.width = 4032;
  accepted.height = 16384;
  accepted.trackCount = 1;
  accepted.tracks = &goodTrack;
  EXPECT_EQ(makeEncoderSettings(accepted).error, nullptr);
}

}  // namespace
}  // namespace movra
