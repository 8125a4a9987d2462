/*
 * Turns the tools' tuning choice into the encoder's setting word, and reads that choice from the
 * command line in two forms: as CLI11 options for movra-compress, and as "--name=value" words for
 * the front end's programs. Both forms accept only "tuned" or "text", and an effort from 0 to 255.
 */
#include "tools/common/encoder_tuning.h"

#include <charconv>

#include "movramake.h"
#include "tools/common/number_option.h"

namespace zet::tool {
namespace {

// The setting word holds the effort in 8 bits.
constexpr std::uint32_t kHighestEffort = 255;

std::optional<bool> modeNamed(std::string_view name) {
  if (name == "tuned") return true;
  if (name == "text") return false;
  return std::nullopt;
}

}  // namespace

std::uint32_t tuningWord(const EncoderTuning& tuning) {
  if (!tuning.tuned) return kMovraTuningText;
  // The effort goes into its own field, ORed with the tuned flag; for example, effort 5 becomes 5
  // << kMovraTuningEffortShift. Text mode ignores the effort.
  return kMovraTuningTuned | tuning.effort << kMovraTuningEffortShift;
}

void addTuningOptions(CLI::App& app, EncoderTuning& tuning) {
  // The IsMember check rejects any other name before the callback runs, so dereferencing modeNamed
  // here never meets an empty optional.
  app.add_option_function<std::string>(
         "--tuning", [&](const std::string& name) { tuning.tuned = *modeNamed(name); }, kTuningHelp)
      ->type_name("tuned|text")
      ->default_str("tuned")
      ->check(CLI::IsMember({"tuned", "text"}).description(""));
  addNumberOption(app, "--effort", tuning.effort, 0u, kHighestEffort, "N", kEffortHelp);
}

std::optional<bool> readTuningOption(std::string_view option, EncoderTuning& tuning) {
  constexpr std::string_view kTuning = "--tuning=", kEffort = "--effort=";
  if (option.starts_with(kTuning)) {
    const std::optional<bool> tuned = modeNamed(option.substr(kTuning.size()));
    if (tuned) tuning.tuned = *tuned;
    return tuned.has_value();
  }
  if (option.starts_with(kEffort)) {
    const std::string_view digits = option.substr(kEffort.size());
    std::uint32_t effort = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), effort);
    // Rejects "--effort=", "--effort=12x", "--effort=-1" and "--effort=300" alike.
    if (error != std::errc() || end != digits.data() + digits.size() || digits.empty() || effort > kHighestEffort) {
      return false;
    }
    tuning.effort = effort;
    return true;
  }
  return std::nullopt;
}

}  // namespace zet::tool
