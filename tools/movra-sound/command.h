// One sub-command of movra-sound: its CLI11 sub-app and what runs when the
// command line chose it.
#pragma once

#include <functional>

namespace CLI {
class App;
}

namespace zet::sound_tool {

struct Command {
  CLI::App* app = nullptr;
  std::function<int()> run;
};

}  // namespace zet::sound_tool
