// The names of a numbered still-picture output: "dir/base.ext" becomes
// "dir/base000.ext" and on, with as many digits as the frame count needs
// (none for one frame), numbered from 0.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zet::output {

class StillNames {
 public:
  // Empty when the pattern or a name with the count's digits does not fit
  // a 128-byte field with its NUL.
  static std::optional<StillNames> forOutput(std::string_view name, std::uint32_t frames);

  // As callers see it: "dir/base%03i.ext", each '%' of the name doubled.
  const std::string& pattern() const { return pattern_; }
  // The name of picture `number`: the pattern formatted with it.
  std::string fileName(std::uint32_t number) const;
  // Where picture `number` is written until the output is closed, beside
  // its final name, so that an output given up leaves no pictures behind.
  std::string temporaryName(std::uint32_t number) const { return fileName(number) + ".tmp"; }

 private:
  std::string stem_;    // "dir/base"
  int digits_ = 0;      // 0 for one frame
  std::string suffix_;  // ".ext"
  std::string pattern_;
};

// A name's last part, without its folder.
std::string_view withoutFolder(std::string_view name);

// Copies `text` into a field of `size` bytes, cut to leave room for the NUL.
void copyBounded(char* field, std::size_t size, std::string_view text);

}  // namespace zet::output
