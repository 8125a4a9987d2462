/*
 * Splits a job's output bytes into lines, keeping the last kTailLines of them, and remembers the
 * latest line that reads as progress. progressOfLine finds "frame N of M" anywhere in a line,
 * ignoring case.
 */
#include "batch/model/job_output.h"

#include <cctype>
#include <charconv>

namespace batch {
namespace {

// Long enough for any status line; a tool that writes a runaway line does
// not make the queue hold it whole.
constexpr std::size_t kLongestLine = 1000;

// Reads the decimal number at `at` and moves `at` past it; if there is no digit there or the
// number is too large, it gives nothing and leaves `at` as it was.
std::optional<unsigned long long> numberAt(std::string_view text, std::size_t& at) {
  unsigned long long value = 0;
  const auto [end, error] = std::from_chars(text.data() + at, text.data() + text.size(), value);
  if (error != std::errc()) return std::nullopt;
  at = static_cast<std::size_t>(end - text.data());
  return value;
}

// Only the text's letters are folded, so `word` must be given in lower case.
bool matchesAt(std::string_view text, std::size_t at, std::string_view word) {
  if (text.size() - at < word.size()) return false;
  for (std::size_t i = 0; i < word.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(text[at + i])) != word[i]) return false;
  }
  return true;
}

}  // namespace

std::optional<double> progressOfLine(std::string_view line) {
  std::optional<double> found;
  // Example: "Reading frame 5 of 10, frame 30 of 120" yields 0.25 from the last match; "frame 3 of
  // 0" and "frame 9 of 4" are skipped.
  for (std::size_t at = 0; at < line.size(); ++at) {
    if (!matchesAt(line, at, "frame ")) continue;
    std::size_t next = at + 6;
    const auto done = numberAt(line, next);
    if (!done || !matchesAt(line, next, " of ")) continue;
    next += 4;
    const auto total = numberAt(line, next);
    if (!total || *total == 0 || *done > *total) continue;
    // The last one counts: media input's "Reading frame" may come before the
    // encoder's.
    found = static_cast<double>(*done) / static_cast<double>(*total);
  }
  return found;
}

void JobOutput::add(std::string_view bytes) {
  for (const char c : bytes) {
    // "\r\n" ends only one line, because endLine drops the empty line between the two characters.
    if (c == '\n' || c == '\r') {
      endLine();
    } else if (pending_.size() < kLongestLine) {
      pending_ += c;
    }
  }
}

void JobOutput::endLine() {
  if (pending_.empty()) return;
  if (const auto progress = progressOfLine(pending_)) {
    progress_ = progress;
    progressText_ = pending_;
  }
  lines_.push_back(std::move(pending_));
  pending_.clear();
  if (lines_.size() > kTailLines) lines_.erase(lines_.begin());
}

std::vector<std::string> JobOutput::tail() const {
  std::vector<std::string> lines = lines_;
  if (!pending_.empty()) lines.push_back(pending_);
  // The unfinished line can push the count one over the limit, so at most one line is removed
  // here.
  if (lines.size() > kTailLines) lines.erase(lines.begin());
  return lines;
}

}  // namespace batch
