// A numeric option of a tool's command line: its default shown in --help,
// and a value outside its range refused with the option and the value named.
#pragma once

#include <CLI/CLI.hpp>

#include <string>

namespace zet::tool {

template <typename Number>
CLI::Option* addNumberOption(CLI::App& app, const std::string& name, Number& value, Number lowest, Number highest,
                             const std::string& typeName, const std::string& description) {
  // The range goes in the description; CLI11's own text for it would be
  // glued to the type name.
  return app.add_option(name, value, description)
      ->type_name(typeName)
      ->capture_default_str()
      ->check(CLI::Range(lowest, highest).description(""));
}

}  // namespace zet::tool
