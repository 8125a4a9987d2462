// What a running job writes, followed line by line: the last lines kept for
// the job's row, and how far the tool says it is. The tools' status lines
// end in "frame N of M" (any case); on a pipe they come at most once a
// second, so a short job may only show its last one.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace batch {

// The fraction done that a status line tells, N of M, when it tells one.
std::optional<double> progressOfLine(std::string_view line);

class JobOutput {
 public:
  // Lines kept: enough for the error and the last status lines before it.
  static constexpr std::size_t kTailLines = 8;

  // Takes the next bytes; a line ends at a line feed or carriage return.
  void add(std::string_view bytes);
  // The last complete lines, and the unfinished one after them.
  std::vector<std::string> tail() const;

  std::optional<double> progress() const { return progress_; }
  const std::string& progressText() const { return progressText_; }

 private:
  void endLine();

  std::vector<std::string> lines_;
  std::string pending_;
  std::optional<double> progress_;
  std::string progressText_;
};

}  // namespace batch
