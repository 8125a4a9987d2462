// How the tools ask the encoder to decide: tuned at its default effort
// unless the command line says otherwise. movra-compress takes
// "--tuning text|tuned" and "--effort N"; the front end's movra takes the
// same as "--tuning=MODE" and "--effort=N".
#pragma once

#include <CLI/CLI.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zet::tool {

struct EncoderTuning {
  bool tuned = true;
  std::uint32_t effort = 0;  // 0: the encoder's default effort
};

inline constexpr const char* kTuningHelp = "the encoder's choices: tuned, or the format's text";
inline constexpr const char* kEffortHelp = "tuned effort: 0 default, 1 fastest, higher more thorough";

// The setting MovraMakeSetTuning takes.
std::uint32_t tuningWord(const EncoderTuning& tuning);

void addTuningOptions(CLI::App& app, EncoderTuning& tuning);

// A front-end long option: empty when `option` is no tuning option; true
// when it was one and set `tuning`; false when its value is not one.
std::optional<bool> readTuningOption(std::string_view option, EncoderTuning& tuning);

}  // namespace zet::tool
