#include "tools/movraconv/conversion_plan.h"

#include <algorithm>
#include <cctype>
#include <climits>

#include "tools/common/media_conversion.h"
#include "tools/common/switch_line.h"
#include "zetutil.h"
#include "zetutil/media/output/output_kind.h"

namespace movraconv {
namespace {

constexpr std::int32_t kAbsent = INT32_MIN;
constexpr std::uint32_t kDefaultRawRate = 11025;

using Refusal = std::optional<std::string>;

Refusal notWithin(const char* what, std::int64_t value, std::int64_t low, std::int64_t high) {
  if (value >= low && value <= high) return std::nullopt;
  return std::string(what) + " " + std::to_string(value) + " is out of range (" + std::to_string(low) + " to " +
         std::to_string(high) + ")";
}

bool isWave(const std::string& output) {
  std::string extension(zet::output::extensionOf(output));
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return extension == "wav";
}

// What the converter's own switches say beyond the plan's values.
struct OwnSwitches {
  bool noVideo = false;     // /v
  bool noSound = false;     // /n-1
  bool startGiven = false;  // /j
  bool endGiven = false;    // /k
};

// The converter's own switches, read before media input's and sound input's
// readers see the line: /o, /v, /n, /j, /k, /m, /l and /g.
Refusal readOwnSwitches(char* line, Plan& plan, SoundOpen& sound, OwnSwitches& own) {
  plan.overwrite = GetSwitch(line, 'O') != 0;
  own.noVideo = GetSwitch(line, 'V') != 0;
  const std::int32_t track = GetSwitchNum(line, 'N', 0);
  if (auto bad = notWithin("the source track /n", track, -1, 255)) return bad;
  own.noSound = track < 0;
  sound.track = own.noSound ? 0 : static_cast<std::uint32_t>(track);

  const std::int32_t start = GetSwitchNum(line, 'J', kAbsent);
  const std::int32_t end = GetSwitchNum(line, 'K', kAbsent);
  if (start != kAbsent) {
    if (auto bad = notWithin("the sound start /j", start, 0, INT32_MAX)) return bad;
    sound.start = start;
    own.startGiven = true;
  }
  if (end != kAbsent) {
    if (auto bad = notWithin("the sound end /k", end, 1, INT32_MAX)) return bad;
    if (end <= sound.start) return "the sound end /k must come after its start";
    sound.end = end;
    own.endGiven = true;
  }
  const std::int32_t skip = GetSwitchNum(line, 'M', 0);
  if (auto bad = notWithin("the raw skip /m", skip, 0, INT32_MAX)) return bad;
  sound.skip = static_cast<std::uint32_t>(skip);

  // Sound input's raw code: bit 0 stereo, bit 1 16-bit, the rate from bit 3,
  // which /l 1..4 (8-bit mono, 8-bit stereo, 16-bit mono, 16-bit stereo)
  // and /g give as (L - 1) + 8 x G.
  const std::int32_t raw = GetSwitchNum(line, 'L', 0);
  const std::int32_t rawRate = GetSwitchNum(line, 'G', static_cast<std::int32_t>(kDefaultRawRate));
  if (raw != 0) {
    if (auto bad = notWithin("the raw format /l", raw, 1, 4)) return bad;
    if (auto bad = notWithin("the raw rate /g", rawRate, 1000, 96000)) return bad;
    sound.rawFormat = static_cast<std::uint32_t>(raw - 1) + 8 * static_cast<std::uint32_t>(rawRate);
  }
  return std::nullopt;
}

// The output sound format, read by sound input's reader with null pointers
// for what the converter reads itself (its /k is the sound's end, not the
// reader's skip).
Refusal readSoundFormat(char* line, SoundOpen& sound) {
  SFileCommandLine(line, &sound.rate, &sound.bits, &sound.channels, nullptr, nullptr, nullptr, nullptr, nullptr);
  if (sound.rate != 0) {
    if (auto bad = notWithin("the sound rate /r", sound.rate, 1000, 96000)) return bad;
  }
  if (sound.bits != 0 && sound.bits != 8 && sound.bits != 16) return "the sound bits /b must be 8 or 16";
  if (sound.channels > 2) return "the sound channels /c must be 1 or 2";
  return std::nullopt;
}

// /z: palette mode 0..3 plus 100 x scaling type 0..2; read from a copy, the
// switch itself belongs to media input's flags.
Refusal checkPaletteSwitch(const std::string& switches) {
  zet::tool::SwitchLine copy(switches);
  const std::int32_t z = GetSwitchNum(copy.data(), 'Z', 0);
  if (z < 0 || z % 100 > 3 || z / 100 > 2) {
    return "the palette switch /z " + std::to_string(z) + " is not a mode 0 to 3 plus 100 x a scaling type 0 to 2";
  }
  return std::nullopt;
}

}  // namespace

std::variant<Plan, std::string> planConversion(const zet::tool::FrontEndCommandLine& command) {
  Plan plan;
  plan.input = command.names.at(0);
  plan.output = command.names.at(1);
  plan.owner = command.owner;
  if (command.quickPlay) return std::string("unknown switch /!");
  if (!command.longOptions.empty()) return "unknown option " + command.longOptions.front();
  plan.wave = isWave(plan.output);
  const std::optional<zet::output::OutputKind> kind = zet::output::outputKindFor(plan.output, false);
  if (!plan.wave && !kind) return "the output " + plan.output + " is not a kind the converter writes";
  if (auto bad = checkPaletteSwitch(command.switches)) return *bad;

  zet::tool::SwitchLine line(command.switches);
  SoundOpen sound;
  OwnSwitches own;
  if (auto bad = readOwnSwitches(line.data(), plan, sound, own)) return *bad;
  const zet::tool::InputSwitches pictures = zet::tool::takeInputSwitches(line.data());
  if (auto bad = readSoundFormat(line.data(), sound)) return *bad;
  if (const std::string rest = line.rest(); !rest.empty()) {
    return "unknown switches: " + rest;
  }
  if (pictures.lastFrame != 0 && pictures.lastFrame < pictures.firstFrame) {
    return std::string("the frame range ends before it starts");
  }
  if (own.noVideo && !plan.wave) return "with /v (no video) the output must be a .wav file, not " + plan.output;
  if (plan.wave && own.noSound) return std::string("a .wav output needs sound: /n-1 leaves none");

  if (!plan.wave) {
    plan.pictures = pictures;
    plan.openFlags = zet::tool::openFlagsForOutput(plan.output, pictures.flags);
  }
  const bool carriesSound = plan.wave || kind == zet::output::kKindAvi;
  if (carriesSound && !own.noSound) {
    // Without a sound range of its own, the sound follows the frame range.
    if (!own.startGiven && pictures.firstFrame > 1) sound.start = -static_cast<std::int32_t>(pictures.firstFrame);
    if (!own.endGiven && pictures.lastFrame != 0) sound.end = -static_cast<std::int32_t>(pictures.lastFrame);
    plan.sound = sound;
  }
  return plan;
}

}  // namespace movraconv
