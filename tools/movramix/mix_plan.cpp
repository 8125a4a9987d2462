#include "tools/movramix/mix_plan.h"

#include <charconv>
#include <climits>

#include "tools/common/switch_line.h"
#include "zetutil.h"

namespace movra::mixer {
namespace {

using Refusal = std::string;
using zet::tool::SwitchLine;

// "Mix as non-sound": sound input would read the bytes as 8-bit mono, and
// the lossy sound coding would destroy data that is not sound.
constexpr std::int32_t kNonSoundType = 5;
constexpr std::uint32_t kLowestRate = 1000;
// A track's rate is kept in 16 bits; sound input reads a headerless file at
// any rate up to 96000 Hz.
constexpr std::uint32_t kHighestTrackRate = 65535;
constexpr std::uint32_t kHighestRawRate = 96000;

std::optional<Refusal> outOfRange(const char* what, std::int64_t value, std::int64_t low, std::int64_t high) {
  if (value >= low && value <= high) return std::nullopt;
  return std::string(what) + " " + std::to_string(value) + " is out of range (" + std::to_string(low) + " to " +
         std::to_string(high) + ")";
}

// "NAME|OFFSET" names a movie inside a self-playing program; a '|' not
// followed by digits alone belongs to the name.
std::optional<Refusal> splitVideoName(const std::string& given, Plan& plan) {
  plan.video = given;
  const std::size_t bar = given.rfind('|');
  if (bar == std::string::npos || bar + 1 == given.size()) return std::nullopt;
  const char* first = given.data() + bar + 1;
  const char* last = given.data() + given.size();
  std::uint32_t offset = 0;
  const auto [end, error] = std::from_chars(first, last, offset);
  if (end != last) return std::nullopt;
  if (error != std::errc()) return "the offset in " + given + " is out of range";
  plan.video = given.substr(0, bar);
  plan.mix.offset = offset;
  return std::nullopt;
}

// /f as media input reads its forced rate: a fraction, a negative value a
// frame period.
std::optional<Refusal> readFrameRate(SwitchLine& line, MixCall& mix) {
  std::int32_t numerator = 0;
  std::int32_t denominator = 0;
  GFileCommandLine(line.data(), nullptr, &numerator, &denominator, nullptr, nullptr, nullptr, nullptr, nullptr,
                   nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                   nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  // Absent, the rate reads as 0/0; a written one has a divider.
  if (denominator == 0) return std::nullopt;
  if (numerator <= 0 || denominator < 0) return std::string("the frame rate /f must be above 0");
  mix.rateDividend = static_cast<std::uint32_t>(numerator);
  mix.rateDivider = static_cast<std::uint32_t>(denominator);
  return std::nullopt;
}

std::optional<Refusal> readOwnSwitches(SwitchLine& line, Plan& plan) {
  plan.overwrite = GetSwitch(line.data(), 'O') != 0;
  plan.loop = GetSwitch(line.data(), 'P') != 0;
  const std::int32_t level = GetSwitchNum(line.data(), 'L', 4);
  if (auto bad = outOfRange("the sound compression level /l", level, 0, 199)) return bad;
  plan.mix.soundCode = static_cast<std::uint32_t>(level);
  const std::int32_t track = GetSwitchNum(line.data(), 'T', 0);
  if (auto bad = outOfRange("the track number /t", track, 0, INT32_MAX)) return bad;
  plan.mix.trackId = static_cast<std::uint32_t>(track);
  const std::int32_t sourceTrack = GetSwitchNum(line.data(), 'I', 0);
  if (auto bad = outOfRange("the input track /i", sourceTrack, 0, INT32_MAX)) return bad;
  plan.soundOpen.track = static_cast<std::uint32_t>(sourceTrack);
  plan.mix.delay = GetSwitchNum(line.data(), 'N', 0);
  return readFrameRate(line, plan.mix);
}

// Sound input's switches, but /t, which is the track to write here.
std::optional<Refusal> readSoundSwitches(SwitchLine& line, Plan& plan) {
  SoundOpen& s = plan.soundOpen;
  {
    SwitchLine copy(line.data());
    const std::int32_t type = GetSwitchNum(copy.data(), 'Y', 0);
    if (type == kNonSoundType) {
      return std::string("/y5 (mix as non-sound) is refused: the lossy sound coding would destroy data that is not "
                         "sound");
    }
    if (auto bad = outOfRange("the raw sound type /y", type, 0, 4)) return bad;
  }
  std::uint32_t bits = 0;
  SFileCommandLine(line.data(), &s.rate, &bits, &s.channels, &s.start, &s.end, nullptr, &s.rawFormat, &s.skip);
  if (s.rawFormat == 0) {
    // The override rate and skip belong to a raw type; the dialog may write
    // them without one.
    GetSwitchNum(line.data(), 'D', 0);
    GetSwitchNum(line.data(), 'K', 0);
  } else if (auto bad = outOfRange("the raw sound rate /d", s.rawFormat >> 3, kLowestRate, kHighestRawRate)) {
    return bad;
  }
  if (s.rate != 0) {
    if (auto bad = outOfRange("the sound rate /r", s.rate, kLowestRate, kHighestTrackRate)) return bad;
  }
  if (bits != 0 && bits != 8 && bits != 16) return "the sound bits /b must be 8 or 16";
  if (s.channels > 2) return "the sound channels /c must be 1 or 2";
  plan.mix.announcedBits = bits;
  if (auto bad = outOfRange("the sound start /s", s.start, 0, INT32_MAX)) return bad;
  if (auto bad = outOfRange("the sound end /e", s.end, 0, INT32_MAX)) return bad;
  if (s.end != 0 && s.end <= s.start) return std::string("the sound ends (/e) before it starts (/s)");
  return std::nullopt;
}

}  // namespace

std::variant<Plan, std::string> planMix(const zet::tool::FrontEndCommandLine& command) {
  Plan plan;
  if (auto bad = splitVideoName(command.names.at(0), plan)) return *bad;
  if (command.names.at(1) != "-") plan.sound = command.names.at(1);
  plan.output = command.names.at(2);
  plan.owner = command.owner;
  if (command.quickPlay) return std::string("unknown switch /!");
  if (!command.longOptions.empty()) return "unknown option " + command.longOptions.front();

  SwitchLine line(command.switches);
  if (auto bad = readOwnSwitches(line, plan)) return *bad;
  if (auto bad = readSoundSwitches(line, plan)) return *bad;
  if (const std::string rest = line.rest(); !rest.empty()) return "unknown switches: " + rest;
  return plan;
}

}  // namespace movra::mixer
