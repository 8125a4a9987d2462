// A switch line that zetutil's readers cut their switches out of: they take
// a writable, NUL-terminated buffer.
#pragma once

#include <string>
#include <vector>

#include "tools/common/frontend_command_line.h"

namespace zet::tool {

class SwitchLine {
 public:
  explicit SwitchLine(const std::string& text) : text_(text.begin(), text.end()) { text_.push_back('\0'); }
  char* data() { return text_.data(); }
  // What no reader took, for the usage error.
  std::string rest() const { return leftoverSwitches(text_.data()); }

 private:
  std::vector<char> text_;
};

}  // namespace zet::tool
