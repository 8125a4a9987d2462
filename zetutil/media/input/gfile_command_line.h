// The common input switches of the tools: one reading of a command line into
// the values GFileOpen and GFileGet take.
#pragma once

#include <cstdint>

namespace zet {

// Where each value goes; a null target leaves its switch in the line.
struct InputSwitchTargets {
  std::uint32_t* flags = nullptr;
  std::int32_t* forcedNumerator = nullptr;
  std::int32_t* forcedDenominator = nullptr;
  std::int32_t* adjustedNumerator = nullptr;
  std::int32_t* adjustedDenominator = nullptr;
  std::int32_t* denoise = nullptr;
  std::int32_t* smoothing = nullptr;
  std::int32_t* contrast = nullptr;
  std::int32_t* brightness = nullptr;
  float* gamma = nullptr;
  std::int32_t* blackClamp = nullptr;
  std::int32_t* scaleWidth = nullptr;
  std::int32_t* scaleHeight = nullptr;
  std::int32_t* cropLeft = nullptr;
  std::int32_t* cropTop = nullptr;
  std::int32_t* cropWidth = nullptr;
  std::int32_t* cropHeight = nullptr;
  std::uint32_t* firstFrame = nullptr;
  std::uint32_t* lastFrame = nullptr;
  std::uint32_t* framesPerPalette = nullptr;
  std::uint32_t* paletteStart = nullptr;
  std::uint32_t* paletteSize = nullptr;
  std::uint32_t* rotatingEntries = nullptr;
  std::uint8_t* systemColours = nullptr;
  std::uint8_t* halftoning = nullptr;
  char* paletteFile = nullptr;  // 256 bytes
};

// Takes the switches out of `commandLine` (null: every target gets its default).
void readInputSwitches(char* commandLine, const InputSwitchTargets& targets);

// The open flags of a /Z value and a /; value.
std::uint32_t openFlagsOfSwitches(std::int32_t z, std::int32_t interlace);

// A rate as written: a negative whole value is minus a frame period, in
// milliseconds down to -1500 and in 10-microsecond units below; reduced.
void rateOfSwitch(std::int32_t* numerator, std::int32_t* denominator);

// A scale as written: a negative fraction is a factor (x 1000, less 1000),
// except -1, which keeps the aspect ratio.
std::int32_t scaleOfSwitch(std::int32_t numerator, std::int32_t denominator);

}  // namespace zet
