/*
 * Turns the compressor's front-end command line into a Plan without opening any file.
 * planCompression copies the names and owner, refuses /!, checks each long option through
 * readTuningOption, then reads one SwitchLine in a fixed order: the compressor's own switches,
 * then the picture switches, then the sound switches. Whatever line.rest() still holds after that
 * is refused. The order matters because readSoundSwitches uses the frame range that
 * readPictureSwitches read, and keeps the sound only when readOwnSwitches did not set soundCode to
 * UINT32_MAX. targetFrameBytes and maximumFrameBytes later turn the plan's rate and peak into
 * per-frame byte budgets.
 */
#include "tools/movra/movra_plan.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "tools/common/switch_line.h"
#include "zetutil.h"

namespace movra::compressor {
namespace {

using zet::tool::SwitchLine;

// Default handed to GetSwitchNum so that a missing /j or /k can be told from a given value; it
// lies below both of their accepted ranges.
constexpr std::int32_t kAbsent = INT32_MIN;
// The open flags' palette mode: movra always takes 32-bit pictures.
constexpr std::uint32_t kPaletteModeMask = 7;
// GFileOpen's scale value for half the input's size: a factor of 0.5 is
// written as -(0.5 x 1000) - 1000.
constexpr std::int32_t kHalfScale = -1500;
// A /z value at or above this asks for alpha, and the same amount is added to pictureCode.
constexpr std::int32_t kAlphaCode = 1000;
// pictureCode's hundreds: pictureCode % 100 is the scale mode, so /i103 is grey with scale mode 3.
constexpr std::int32_t kGreyCode = 100;

using Refusal = std::string;

// Bounds are inclusive and 64-bit, so a high bound of INT32_MAX works. For example, smoothing 120
// against 0..100 gives "the smoothing /: 120 is out of range (0 to 100)".
std::optional<Refusal> outOfRange(const char* what, std::int64_t value, std::int64_t low, std::int64_t high) {
  if (value >= low && value <= high) return std::nullopt;
  return std::string(what) + " " + std::to_string(value) + " is out of range (" + std::to_string(low) + " to " +
         std::to_string(high) + ")";
}

// The scale mode's halving: 1 and 2 halve the height, 3 the width, 4 and 5
// both, so that the player's doubling gives the input's size back. A size
// given with /( or /) stands as given.
void applyScaleMode(std::int32_t mode, PictureOpen& pictures) {
  // Mode 0 halves nothing, 3 halves only the width, and 4 halves both.
  const bool halfHeight = mode == 1 || mode == 2 || mode == 4 || mode == 5;
  const bool halfWidth = mode >= 3;
  // Only a zero, meaning no /( or /) was given, is replaced.
  if (halfWidth && pictures.scaleWidth == 0) pictures.scaleWidth = kHalfScale;
  if (halfHeight && pictures.scaleHeight == 0) pictures.scaleHeight = kHalfScale;
}

std::optional<Refusal> readPictureSwitches(SwitchLine& line, Plan& plan) {
  PictureOpen& p = plan.pictures;
  Filters& f = plan.filters;
  // Null for /d, /i and the palette switches: /d and /i are the
  // compressor's own, and 32-bit pictures have no palette.
  GFileCommandLine(line.data(), &p.flags, &p.forcedNumerator, &p.forcedDenominator, &p.adjustedNumerator,
                   &p.adjustedDenominator, &f.denoise, &f.smoothing, &f.contrast, &f.brightness, &f.gamma,
                   &f.blackClamp, &p.scaleWidth, &p.scaleHeight, &p.cropLeft, &p.cropTop, &p.cropWidth,
                   &p.cropHeight, &p.firstFrame, &p.lastFrame, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                   nullptr);
  // Only the low three bits are cleared; the other flag bits stay as read.
  p.flags &= ~kPaletteModeMask;
  // Absent rates read as 0/0; a written 0 has a denominator.
  if (p.forcedDenominator != 0 && p.forcedNumerator <= 0) return std::string("the frame rate /f must be above 0");
  if (p.adjustedDenominator != 0 && p.adjustedNumerator <= 0) return std::string("the frame rate /a must be above 0");
  // A lastFrame of 0 means no end, so /s10 alone passes but /s10 /e5 is refused.
  if (p.lastFrame != 0 && p.lastFrame < p.firstFrame) return std::string("the frame range ends before it starts");
  // Holding smoothing to 100 keeps smoothingAmounts' 100 x 256 = 25600 within 16 bits.
  if (auto bad = outOfRange("the smoothing /:", f.smoothing, 0, 100)) return bad;
  return std::nullopt;
}

// Bits go into a local rather than sound.bits, so the opened sound stays 16-bit and /b reaches
// only announcedBits.
std::optional<Refusal> readSoundSwitches(SwitchLine& line, Plan& plan) {
  SoundOpen sound;
  std::uint32_t bits = 0;
  // Null for /d and /k (the compressor's own), and for the raw-sound
  // switches that go with /d; /s and /e were read as the picture range.
  SFileCommandLine(line.data(), &sound.rate, &bits, &sound.channels, nullptr, nullptr, &sound.track, nullptr,
                   nullptr);
  // A rate of 0 means the input's own rate and is not range-checked.
  if (sound.rate != 0) {
    if (auto bad = outOfRange("the sound rate /r", sound.rate, 1000, 96000)) return bad;
  }
  if (bits != 0 && bits != 8 && bits != 16) return "the sound bits /b must be 8 or 16";
  if (sound.channels > 2) return "the sound channels /c must be 1 or 2";
  sound.announcedBits = bits;
  const PictureOpen& p = plan.pictures;
  // Frames 0 and 1 both mean the start, so start stays 0; /s10 gives -10.
  sound.start = p.firstFrame > 1 ? -static_cast<std::int32_t>(p.firstFrame) : 0;
  sound.end = p.lastFrame != 0 ? -static_cast<std::int32_t>(p.lastFrame) : 0;
  // Every check above runs even with /l-1, but the sound is only kept when /l was not -1.
  if (plan.soundCode != UINT32_MAX) plan.sound = sound;
  return std::nullopt;
}

std::optional<Refusal> readOwnSwitches(SwitchLine& line, Plan& plan) {
  // Values of 200 and below count as a per cent of the input's rate (DataRate::isPercent), so /d50
  // means half of it.
  const std::int32_t rate = GetSwitchNum(line.data(), 'D', 400000);
  if (rate <= 0) return "the data rate /d must be above 0";
  plan.rate.value = static_cast<std::uint32_t>(rate);
  GetSwitchFractional(line.data(), 'M', &plan.peak.numerator, &plan.peak.denominator, 3, 1);
  if (plan.peak.numerator <= 0 || plan.peak.denominator <= 0) return "the peak /m must be above 0";
  plan.overwrite = GetSwitch(line.data(), 'O') != 0;

  const std::int32_t level = GetSwitchNum(line.data(), 'L', 4);
  if (auto bad = outOfRange("the sound coding /l", level, -1, 199)) return bad;
  // /l-1 becomes UINT32_MAX, which readSoundSwitches reads as "no sound".
  plan.soundCode = level < 0 ? UINT32_MAX : static_cast<std::uint32_t>(level);

  const std::int32_t window = GetSwitchNum(line.data(), 'P', 8);
  if (auto bad = outOfRange("the look-ahead window /p", window, 2, 64)) return bad;
  plan.window = static_cast<std::uint32_t>(window);

  // When absent, keyInterval and changePercent stay empty.
  const std::int32_t change = GetSwitchNum(line.data(), 'J', kAbsent);
  if (change != kAbsent) {
    if (auto bad = outOfRange("the changed share /j", change, 1, 100)) return bad;
    plan.changePercent = static_cast<std::uint32_t>(change);
  }
  const std::int32_t key = GetSwitchNum(line.data(), 'K', kAbsent);
  if (key != kAbsent) {
    if (auto bad = outOfRange("the key-frame interval /k", key, 1, INT32_MAX)) return bad;
    plan.keyInterval = static_cast<std::uint32_t>(key);
  }
  const std::int32_t scaling = GetSwitchNum(line.data(), 'I', 0);
  const std::int32_t mode = scaling % kGreyCode;
  // The scaling < 0 test must come first, because a negative value's % is itself negative. /i105
  // passes; /i106 fails on its mode of 6; /i200 fails the upper bound.
  if (scaling < 0 || scaling >= 2 * kGreyCode || mode > 5) {
    return "the scaling compression /i " + std::to_string(scaling) + " is not 0 to 5 or 100 to 105";
  }
  plan.pictureCode = static_cast<std::uint32_t>(scaling);

  char hints[256];
  // hints is set only on a nonzero return from GetSwitchStr.
  if (GetSwitchStr(line.data(), '@', hints, "") != 0) plan.hints = hints;
  return std::nullopt;
}

// Whether /z asks for the input's alpha plane, read from a copy: /z itself
// belongs to media input's flags.
bool wantsAlpha(const std::string& switches) {
  // Read from a copy so that /z stays on the real line for media input's reader.
  SwitchLine copy(switches);
  return GetSwitchNum(copy.data(), 'Z', 0) >= kAlphaCode;
}

}  // namespace

std::int32_t Filters::smoothingAmounts() const {
  // Smoothing 50 gives 12800 (0x3200), and the return value is 0x32003200.
  const std::uint32_t amount = (static_cast<std::uint32_t>(smoothing) * 256) & 0xFFFF;
  return static_cast<std::int32_t>(amount | amount << 16);
}

std::variant<Plan, std::string> planCompression(const zet::tool::FrontEndCommandLine& command) {
  Plan plan;
  // at() throws std::out_of_range if the front end gave fewer than two names.
  plan.input = command.names.at(0);
  plan.output = command.names.at(1);
  plan.owner = command.owner;
  if (command.quickPlay) return std::string("unknown switch /!");
  for (const std::string& option : command.longOptions) {
    // An empty result is an unknown option; false is a bad value.
    const std::optional<bool> read = zet::tool::readTuningOption(option, plan.tuning);
    if (!read) return "unknown option " + option;
    if (!*read) return "bad value: " + option;
  }

  SwitchLine line(command.switches);
  // Read before any reader takes switches off the line.
  const bool alpha = wantsAlpha(command.switches);
  if (auto bad = readOwnSwitches(line, plan)) return *bad;
  if (auto bad = readPictureSwitches(line, plan)) return *bad;
  if (auto bad = readSoundSwitches(line, plan)) return *bad;
  if (const std::string rest = line.rest(); !rest.empty()) return "unknown switches: " + rest;

  // Runs before the alpha code is added, so % 100 sees only grey and the mode; /i104 with /z1000
  // ends as 1104.
  applyScaleMode(static_cast<std::int32_t>(plan.pictureCode % kGreyCode), plan.pictures);
  if (alpha) plan.pictureCode += kAlphaCode;
  return plan;
}

std::uint32_t targetFrameBytes(DataRate rate, double framesPerSecond, double inputBytesPerSecond) {
  // At 25 fps, /d400000 gives 16000 bytes per frame. /d50 on an input of 1000000 bytes per second
  // gives 500000 / 25 = 20000.
  const double perSecond = rate.isPercent() ? inputBytesPerSecond * rate.value / 100.0 : rate.value;
  return static_cast<std::uint32_t>(std::clamp(perSecond / framesPerSecond, 1.0, 4294967295.0));
}

std::uint32_t maximumFrameBytes(Peak peak, std::uint32_t target, double framesPerSecond) {
  // With a target of 16000, /m3 gives 48000. /m600000 at 25 fps gives 24000. The clamp never goes
  // below the target.
  const double maximum = peak.isMultiple() ? target * peak.quotient() : peak.quotient() / framesPerSecond;
  return static_cast<std::uint32_t>(std::clamp(maximum, static_cast<double>(target), 4294967295.0));
}

}  // namespace movra::compressor
