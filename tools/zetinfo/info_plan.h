// zetinfo's command line, `[/#N] "NAME" [--json]`, turned into what the
// program does.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <variant>

namespace zet::info {

struct InfoPlan {
  std::string name;
  std::optional<std::int64_t> owner;  // the front end's process id: help and errors go to a window
  bool json = false;
  bool help = false;
  bool version = false;
};

// The plan, or the usage error to print ("unknown switch /x").
std::variant<InfoPlan, std::string> planInfo(std::span<const std::string> arguments);

}  // namespace zet::info
