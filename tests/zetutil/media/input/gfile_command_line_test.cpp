/*
 * Checks readInputSwitches, which takes slash switches out of a writable command line and stores
 * them through the pointers of an InputSwitchTargets. It also checks rateOfSwitch and
 * scaleOfSwitch, which turn a raw rate or scale into its stored form. Every target first gets its
 * default, so outputs are set even when no switch is given. Switches whose target is null stay in
 * the line; the rest are removed from it.
 */
#include "zetutil/media/input/gfile_command_line.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Every output starts at 7, 0xDEAD or "x", values the tested defaults differ from, so a default
// that is not written shows up.
struct AllOutputs {
  std::uint32_t flags = 0xDEAD;
  std::int32_t forcedNumerator = 7, forcedDenominator = 7, adjustedNumerator = 7, adjustedDenominator = 7;
  std::int32_t denoise = 7, smoothing = 7, contrast = 7, brightness = 7;
  float gamma = 7;
  std::int32_t blackClamp = 7, scaleWidth = 7, scaleHeight = 7;
  std::int32_t cropLeft = 7, cropTop = 7, cropWidth = 7, cropHeight = 7;
  std::uint32_t firstFrame = 7, lastFrame = 7, framesPerPalette = 7, paletteStart = 7, paletteSize = 7,
                rotatingEntries = 7;
  std::uint8_t systemColours = 7, halftoning = 7;
  char paletteFile[256] = "x";

  // Aggregate initialization fills InputSwitchTargets in member order, so this list must keep that
  // order.
  zet::InputSwitchTargets targets() {
    return {&flags,      &forcedNumerator, &forcedDenominator, &adjustedNumerator, &adjustedDenominator,
            &denoise,    &smoothing,       &contrast,          &brightness,        &gamma,
            &blackClamp, &scaleWidth,      &scaleHeight,       &cropLeft,          &cropTop,
            &cropWidth,  &cropHeight,      &firstFrame,        &lastFrame,         &framesPerPalette,
            &paletteStart, &paletteSize,   &rotatingEntries,   &systemColours,     &halftoning,
            paletteFile};
  }
};

// The parser writes into the line, so the text goes into a zeroed 512-byte buffer, cut to 511
// bytes to keep a terminator; rest receives what the parser left.
AllOutputs read(const std::string& text, std::string* rest = nullptr) {
  char line[512] = {};
  text.copy(line, sizeof line - 1);
  AllOutputs outputs;
  zet::readInputSwitches(line, outputs.targets());
  if (rest) *rest = line;
  return outputs;
}

TEST(GFileCommandLine, DefaultsWhenNoSwitchIsGiven) {
  const AllOutputs out = read("clip.avi");
  EXPECT_EQ(out.flags, 0u);
  EXPECT_EQ(out.forcedNumerator, 0);
  EXPECT_EQ(out.forcedDenominator, 0);
  EXPECT_EQ(out.adjustedNumerator, 0);
  EXPECT_EQ(out.brightness, 100);
  EXPECT_EQ(out.gamma, 1.0f);
  EXPECT_EQ(out.scaleWidth, 0);
  EXPECT_EQ(out.framesPerPalette, 65536u);
  EXPECT_EQ(out.paletteSize, 256u);
  EXPECT_EQ(out.paletteStart, 0u);
  EXPECT_EQ(out.systemColours, 0);
  EXPECT_STREQ(out.paletteFile, "");
}

TEST(GFileCommandLine, OpenFlagsOfZAndSemicolon) {
  struct Case {
    const char* line;
    std::uint32_t flags;
  } cases[] = {
      {"/Z1201 /;9", 0x100 | 0x8000 | 0x2000 | 0x800 | 1},
      {"/Z102", 0x4000 | 2},
      {"/Z3", 3},
      {"/;2", 0x1000},
      {"/;10", 0x1000 | 0x2000},
      {"/;8", 0x2000},
  };
  // /;10 gives the bits of /;2 and /;8 together.
  for (const Case& c : cases) EXPECT_EQ(read(c.line).flags, c.flags) << c.line;
}

TEST(GFileCommandLine, RatesAsFractionsAndNegativePeriods) {
  struct Case {
    const char* line;
    std::int32_t numerator, denominator;
  } cases[] = {
      {"/F-40", 25, 1},         // milliseconds
      {"/F-4000", 25, 1},       // 10-microsecond units
      {"/F30000;1001", 30000, 1001},
      {"/F60;2", 30, 1},        // reduced
      {"/F-1", 1000, 1},
      {"/F-1501", 66, 1},       // 100000 / 1501
      {"/F-2147483648", 0, 1},  // the most negative value is no overflow
  };
  // Negative values are periods: -40 gives 25, while -1501 gives 100000 / 1501, truncated to 66.
  // n;d pairs are reduced, so 60;2 becomes 30/1.
  for (const Case& c : cases) {
    const AllOutputs out = read(c.line);
    EXPECT_EQ(out.forcedNumerator, c.numerator) << c.line;
    EXPECT_EQ(out.forcedDenominator, c.denominator) << c.line;
  }
  // /A goes through the same conversion into the adjusted rate.
  const AllOutputs adjusted = read("/A-40");
  EXPECT_EQ(adjusted.adjustedNumerator, 25);
  EXPECT_EQ(adjusted.adjustedDenominator, 1);

  std::int32_t numerator = -5;
  std::int32_t denominator = 0;  // no whole value: left as it is
  zet::rateOfSwitch(&numerator, &denominator);
  EXPECT_EQ(numerator, -5);
  EXPECT_EQ(denominator, 0);
}

TEST(GFileCommandLine, ScalesAsFactorsAndPixels) {
  struct Case {
    const char* line;
    std::int32_t scale;
  } cases[] = {
      {"/(-0.5", -1500}, {"/(-1", -1},  {"/(-3", -4000},        {"/(320", 320},
      {"/(0", 0},        {"/(-2147483648", -2147483647 - 1},
  };
  // A positive value and 0 pass through, and so do -1 and the most negative int. -0.5 and -3
  // become -1500 and -4000.
  for (const Case& c : cases) EXPECT_EQ(read(c.line).scaleWidth, c.scale) << c.line;
  EXPECT_EQ(read("/)-0.5").scaleHeight, -1500);
  // A zero second argument gives 0, and scaleOfSwitch(1, -2) gives the same -1500 that /(-0.5
  // gives.
  EXPECT_EQ(zet::scaleOfSwitch(5, 0), 0);
  EXPECT_EQ(zet::scaleOfSwitch(1, -2), -1500);
}

TEST(GFileCommandLine, GammaIsTheReciprocalAndZeroLeavesIt) {
  // The stored gamma is 1 over the switch value; 0 keeps the default 1.0.
  EXPECT_FLOAT_EQ(read("/]2").gamma, 0.5f);
  EXPECT_FLOAT_EQ(read("/]0.5").gamma, 2.0f);
  EXPECT_FLOAT_EQ(read("/]0").gamma, 1.0f);
}

TEST(GFileCommandLine, PaletteStartFollowsPaletteSize) {
  struct Case {
    const char* line;
    std::uint32_t start, size;
  } cases[] = {
      {"/Q200", 28, 200}, {"/Q200 /I100", 56, 200}, {"/Q0", 0, 256}, {"/Q300 /I5", 0, 256}, {"/I10", 0, 256},
      {"/Q16 /I-1", 240, 16},
  };
  // Without /I the free entries are split evenly (256 - 200 = 56, start 28). An /I past the free
  // room, or a negative one, ends at 256 - size. A size of 0 or over 256 falls back to 256 with
  // start 0.
  for (const Case& c : cases) {
    const AllOutputs out = read(c.line);
    EXPECT_EQ(out.paletteStart, c.start) << c.line;
    EXPECT_EQ(out.paletteSize, c.size) << c.line;
  }
  // /U of 0 or above 65536 keeps the default 65536.
  EXPECT_EQ(read("/U0").framesPerPalette, 65536u);
  EXPECT_EQ(read("/U70000").framesPerPalette, 65536u);
  EXPECT_EQ(read("/U10").framesPerPalette, 10u);
}

TEST(GFileCommandLine, EveryOutputTakesItsSwitchAndLeavesTheRest) {
  std::string rest;
  // The quoted palette path keeps its space and loses its quotes.
  const AllOutputs out = read(
      "in.avi /S2 /E9 /X-3 /Y4 /W100 /H50 /~1 /:30 /{20 /[120 /}16 /$4 /T1 /D2 /&\"pal file.bmp\" out.mvr", &rest);
  EXPECT_EQ(out.firstFrame, 2u);
  EXPECT_EQ(out.lastFrame, 9u);
  EXPECT_EQ(out.cropLeft, -3);
  EXPECT_EQ(out.cropTop, 4);
  EXPECT_EQ(out.cropWidth, 100);
  EXPECT_EQ(out.cropHeight, 50);
  EXPECT_EQ(out.denoise, 1);
  EXPECT_EQ(out.smoothing, 30);
  EXPECT_EQ(out.contrast, 20);
  EXPECT_EQ(out.brightness, 120);
  EXPECT_EQ(out.blackClamp, 16);
  EXPECT_EQ(out.rotatingEntries, 4u);
  EXPECT_EQ(out.halftoning, 1);
  EXPECT_EQ(out.systemColours, 2);
  EXPECT_STREQ(out.paletteFile, "pal file.bmp");
  // No '/' is left, so every switch was taken out of the line.
  EXPECT_EQ(rest.find('/'), std::string::npos) << rest;
}

TEST(GFileCommandLine, NullTargetsLeaveTheirSwitchesAndANullLineGivesDefaults) {
  char line[] = "/S5 /E7";
  std::uint32_t first = 0;
  // Only firstFrame is given a target; /E7 has none, so it stays in the line.
  zet::InputSwitchTargets targets;
  targets.firstFrame = &first;
  zet::readInputSwitches(line, targets);
  EXPECT_EQ(first, 5u);
  EXPECT_NE(std::string(line).find("/E7"), std::string::npos);

  AllOutputs out;
  // A null line still gets every default written.
  zet::readInputSwitches(nullptr, out.targets());
  EXPECT_EQ(out.brightness, 100);
  EXPECT_EQ(out.paletteSize, 256u);
}

}  // namespace
