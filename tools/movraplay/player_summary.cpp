/*
 * Builds the /s text. Each report gives one line, and a movie that failed gives its failure with
 * "(not played)" and adds nothing to the totals. A closing "All" line comes from the summed
 * counts, bytes and seconds.
 */
#include "tools/movraplay/player_summary.h"

#include <cstdio>

namespace zet::play {
namespace {

std::string figures(const char* what, std::uint32_t shown, std::uint32_t late, std::uint32_t damaged,
                    std::uint64_t bytes, double seconds) {
  char line[512];
  // No time gives rates of 0 rather than a division by zero; 90 shown in 3.0 seconds gives 30.00
  // frames per second.
  const double rate = seconds > 0 ? shown / seconds : 0;
  const double dataRate = seconds > 0 ? static_cast<double>(bytes) / seconds : 0;
  std::snprintf(line, sizeof line,
                "%s: %u frames shown, %u skipped, %u damaged, %.2f frames per second, %.0f bytes per second", what,
                shown, late, damaged, rate, dataRate);
  return line;
}

}  // namespace

std::string summaryText(const std::vector<std::shared_ptr<MovieReport>>& reports) {
  std::string text;
  std::uint32_t shown = 0;
  std::uint32_t late = 0;
  std::uint32_t damaged = 0;
  std::uint64_t bytes = 0;
  double seconds = 0;
  for (const auto& report : reports) {
    if (!report->failure.empty()) {
      text += report->failure + " (not played)\n";
      continue;
    }
    text += figures(report->name.c_str(), report->shown, report->late, report->damaged, report->bytes,
                    report->seconds);
    if (report->shortRead) text += "; the file ends early, play went on with the next";
    text += '\n';
    shown += report->shown;
    late += report->late;
    damaged += report->damaged;
    bytes += report->bytes;
    seconds += report->seconds;
  }
  // The run's rate is total shown over summed seconds: 60 frames in 2 s and 30 in 4 s give 15.00,
  // not the mean of 30 and 7.5.
  return text + figures("All", shown, late, damaged, bytes, seconds) + '\n';
}

}  // namespace zet::play
