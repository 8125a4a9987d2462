#include "tools/movraplay/player_plan.h"

#include <charconv>
#include <vector>

#include "platform/profile.h"
#include "tools/common/frontend_command_line.h"
#include "tools/common/switch_line.h"
#include "zetutil.h"
#include "zetutil/movra/format/movra_format.h"
#include "zetutil/movra/reader/byte_source.h"

namespace zet::play {
namespace {

constexpr std::uint32_t kScaleModes = 8;  // "As file was compressed" .. "Force no scaling"

std::optional<std::int64_t> wholeNumber(const std::string& text) {
  std::int64_t result = 0;
  const char* end = text.data() + text.size();
  const auto [stop, failure] = std::from_chars(text.data(), end, result);
  if (text.empty() || failure != std::errc() || stop != end) return std::nullopt;
  return result;
}

std::string notANumber(char letter, const std::string& value) {
  return "\"/" + std::string(1, letter) + value + "\" needs a whole number";
}

// The switch line read through zetutil's readers, which cut each switch they
// read, so what remains at the end is what nobody knew.
class PlayerSwitches {
 public:
  explicit PlayerSwitches(const std::string& text) : line_(text) { RemoveMinusSwitches(line_.data()); }

  // The value of the last `letter` switch (the quick-play settings come
  // first, so the command line's own switch wins); absent when none.
  std::optional<std::string> text(char letter) {
    std::optional<std::string> value;
    char out[256];
    while (GetSwitchStr(line_.data(), static_cast<std::uint8_t>(letter), out, "")) value = out;
    // The text reader passes over a switch without a value ("/l" alone).
    if (!value && flag(letter)) value = "";
    return value;
  }

  bool flag(char letter) {
    bool present = false;
    while (GetSwitch(line_.data(), static_cast<std::uint8_t>(letter))) present = true;
    return present;
  }

  // A whole number; a value that is not one is kept in `error`.
  std::optional<std::int64_t> number(char letter, std::string& error) {
    const std::optional<std::string> value = text(letter);
    if (!value) return std::nullopt;
    const std::optional<std::int64_t> result = wholeNumber(*value);
    if (!result && error.empty()) error = notANumber(letter, *value);
    return result;
  }

  std::string leftover() const { return line_.rest(); }

 private:
  tool::SwitchLine line_;
};

std::string outOfRange(char letter, std::int64_t value, const char* range) {
  return "\"/" + std::string(1, letter) + std::to_string(value) + "\" is out of range (" + range + ")";
}

PlayedMovie playedMovie(const std::string& name) {
  // "clip.mvr|3000": a movie 3000 bytes into the file. A '|' followed by
  // anything but digits belongs to the name.
  const std::size_t bar = name.rfind('|');
  if (bar == std::string::npos || bar + 1 == name.size()) return {name, std::nullopt};
  std::uint64_t offset = 0;
  const char* end = name.data() + name.size();
  const auto [stop, failure] = std::from_chars(name.data() + bar + 1, end, offset);
  if (failure != std::errc() || stop != end) return {name, std::nullopt};
  return {name.substr(0, bar), offset};
}

// Reads every switch into `plan`; the first error found, or empty.
std::string readSwitches(PlayerSwitches& line, PlayerPlan& plan) {
  std::string error;
  if (const std::optional<std::string> loop = line.text('l')) {
    if (loop->empty()) {
      plan.passes = 0;
    } else {
      const std::optional<std::int64_t> passes = wholeNumber(*loop);
      if (!passes) return notANumber('l', *loop);
      if (*passes < 1 || *passes > 1000000) return outOfRange('l', *passes, "1 to 1000000, or /l alone");
      plan.passes = static_cast<int>(*passes);
    }
  }
  if (const std::optional<std::string> rate = line.text('f')) {
    if (rate->empty()) {
      plan.pace = Pace::Fastest;
    } else {
      std::int32_t num = 0;
      std::int32_t den = 0;
      const char* stop = atofr(rate->c_str(), &num, &den);
      if (!stop || *stop != '\0' || num <= 0 || den <= 0) return "\"/f" + *rate + "\" needs a frame rate above 0";
      plan.pace = Pace::FixedRate;
      plan.rateNum = num;
      plan.rateDen = den;
    }
  }
  plan.summary = line.flag('s');
  plan.captionFigures = line.flag('q');
  plan.showEveryFrame = line.flag('n');
  plan.playWithoutFocus = line.flag('j');
  plan.reader.preload = line.flag('p');
  if (line.flag('g')) plan.openFlags |= kOpenNoInitialFill;
  plan.blackOutside = line.flag('r');
  plan.hidePointer = line.flag('c');
  // Reading is always on the decoding thread, there is one sound output and
  // one drawing path: these are taken and have no effect.
  line.flag('k');
  line.flag('z');
  line.text('b');

  if (const auto bytes = line.number('e', error)) {
    if (*bytes < 0 || *bytes > MovraSource::kLargestReadAhead) return outOfRange('e', *bytes, "0 to 16777216");
    plan.reader.readAheadBytes = static_cast<std::uint32_t>(*bytes);
  }
  if (const auto speed = line.number('m', error)) {
    if (*speed < 1 || *speed > 0xFFFFFFFF) return outOfRange('m', *speed, "1 and up");
    plan.reader.simulatedBytesPerSecond = static_cast<std::uint32_t>(*speed);
  }
  if (const auto scale = line.number('a', error)) {
    if (*scale < 0 || *scale / 100 > 1 || *scale % 100 >= kScaleModes) return outOfRange('a', *scale, "0 to 7, + 100");
    plan.openFlags |= static_cast<std::uint32_t>(*scale % 100) << kScaleModeShift;
    if (*scale >= 100) plan.openFlags |= kVideoGrey;
  }
  if (const auto track = line.number('t', error)) {
    if (*track < 0 || *track > 0xFFFFFFFF) return outOfRange('t', *track, "0 and up");
    plan.trackId = static_cast<std::uint32_t>(*track);
  }
  if (const auto style = line.number('i', error)) {
    if (*style < 0 || *style / 100 > 1 || *style % 100 > 2) return outOfRange('i', *style, "0 to 2, + 100");
    plan.windowStyle = static_cast<WindowStyle>(*style % 100);
    plan.alwaysOnTop = *style >= 100;
  }
  constexpr std::int64_t kLargestCoordinate = 1 << 16;
  for (const auto& [letter, target] : {std::pair{'x', &plan.x}, std::pair{'y', &plan.y}}) {
    if (const auto at = line.number(letter, error)) {
      if (*at < -kLargestCoordinate || *at > kLargestCoordinate) return outOfRange(letter, *at, "-65536 to 65536");
      *target = static_cast<int>(*at);
    }
  }
  for (const auto& [letter, target] : {std::pair{'w', &plan.width}, std::pair{'h', &plan.height}}) {
    if (const auto size = line.number(letter, error)) {
      if (*size == 0 || *size < -16 || *size > kLargestCoordinate) {
        return outOfRange(letter, *size, "1 to 65536 pixels, or -16 to -1");
      }
      *target = static_cast<int>(*size);
    }
  }
  if (const auto screen = line.number('d', error)) {
    if (*screen < 0) return outOfRange('d', *screen, "0 and up");
    plan.fullScreen = *screen != 0;
  }
  if (const auto disabled = line.number('u', error)) {
    if (*disabled < 0 || *disabled > 7) return outOfRange('u', *disabled, "0 to 7");
    plan.pauseDisabled = (*disabled & 1) != 0;
    plan.skipDisabled = (*disabled & 2) != 0;
    plan.stopDisabled = (*disabled & 4) != 0;
  }
  return error;
}

}  // namespace

std::variant<PlayerPlan, std::string> planPlayer(std::span<const std::string> arguments,
                                                 const std::string& quickPlaySwitches) {
  // The player knows no long option but --help and --version; one it does
  // not know is named before a missing name would be.
  for (const std::string& word : arguments) {
    if (word.starts_with("--") && word != "--help" && word != "--version") return "unknown option " + word;
  }
  auto read = tool::readFrontEndCommandLine(arguments, tool::NameRule{.count = 0, .untilFirstSwitch = true});
  if (const auto* error = std::get_if<std::string>(&read)) return *error;
  const tool::FrontEndCommandLine& command = std::get<tool::FrontEndCommandLine>(read);
  PlayerPlan plan;
  plan.owner = command.owner;
  plan.help = command.help;
  plan.version = command.version;
  if (plan.help || plan.version) return plan;
  for (const std::string& name : command.names) plan.movies.push_back(playedMovie(name));

  PlayerSwitches line((command.quickPlay ? quickPlaySwitches + " " : std::string()) + command.switches);
  if (std::string error = readSwitches(line, plan); !error.empty()) return error;
  if (std::string left = line.leftover(); !left.empty()) return "unknown switches: " + left;
  return plan;
}

std::string storedQuickPlaySwitches() {
  return platform::profileString(platform::winIniPath(), "Zet Video Tools", "MovraQuickPlay", "");
}

}  // namespace zet::play
