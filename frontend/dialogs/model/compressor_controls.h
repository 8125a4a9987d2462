// Controls both compressor dialogs hold and read alike: the peak-rate
// radios, the de-interlace pair with "Blended" (the converter's too), and the
// scaling-type menu.
#pragma once

#include <string>

#include "frontend/dialogs/model/dialog_common.h"

namespace frontend::dialogs {

// "multiple of the overall data rate:" (box 525) or "specific data rate
// (bytes):" (box 526); " /m" always carries the chosen box's text.
struct PeakRate {
  bool specific = false;
  std::string multiple;      // box 525
  std::string specificRate;  // box 526

  void read(SwitchReader& reader);
  void write(std::string& switches) const;
};

// "Even lines" and "Odd lines" (an exclusive group that may be empty) and
// "Blended": " /;" with 1 or 2, plus 8 for blended.
struct Deinterlace {
  static constexpr int kEven = 0;
  static constexpr int kOdd = 1;
  ExclusiveGroup lines;
  bool blended = false;

  void read(SwitchReader& reader);
  void write(std::string& switches) const;
};

// Contrast " /{", black clamp " /}", brightness " /[", gamma " /]" and
// smooth " /:", written and read in this order.
struct ColourFilters {
  std::string contrast;
  std::string blackClamp;
  std::string brightness;
  std::string gamma;
  std::string smooth;

  void read(SwitchReader& reader);
  void write(std::string& switches) const;
};

// Cropping " /x", " /y", " /w", " /h"; then the scaled size " /(", " /)".
struct FrameGeometry {
  std::string left;
  std::string top;
  std::string width;
  std::string height;
  std::string scaledWidth;
  std::string scaledHeight;

  void read(SwitchReader& reader);
  void write(std::string& switches) const;
};

// The entries of "Scaling type..." (575), in the order of their values.
inline constexpr const char* kScalingTypes[] = {"Highest quality (bi-cubic)", "Medium quality (bi-linear)",
                                                "Low quality (dupes or drops pixels)"};
// A /Z remainder's scaling type: 200 and up 2, 100 to 199 1, else 0.
int scalingTypeOf(int hundreds);

}  // namespace frontend::dialogs
