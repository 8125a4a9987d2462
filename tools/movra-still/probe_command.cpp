// probe FILE: the format, size and delivered depth as one JSON object.
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>

#include "tools/common/tool_main.h"
#include "tools/movra-still/commands.h"
#include "zetutil/media/still/still_file.h"
#include "zetutil/media/still/still_format.h"
#include "zetutil/media/still/still_status.h"

namespace zet::still_tool {

namespace {

int runProbe(const std::string& name) {
  still::ByteBuffer bytes;
  if (still::readStillFile(name.c_str(), bytes) != still::kStillOk) return fileProblem(name, still::stillReason());
  still::StillProbe probe;
  const still::StillFormat* format = still::detectStillFormat(bytes, probe);
  if (format == nullptr) return fileProblem(name, still::stillReason());
  nlohmann::ordered_json json;
  json["format"] = format->name;
  json["width"] = probe.width;
  json["height"] = probe.height;
  json["bits"] = probe.bits;
  json["alpha"] = probe.alpha ? 1 : 0;
  std::cout << json.dump() << '\n';
  return kDone;
}

}  // namespace

void addProbeVerb(CLI::App& app, int& status) {
  CLI::App* verb = app.add_subcommand("probe", "Print the format, width, height, delivered bits and alpha as JSON");
  auto file = std::make_shared<std::string>();
  verb->add_option("FILE", *file, "A still picture")->required();
  verb->callback([&status, file] { status = runProbe(*file); });
}

int fileProblem(const std::string& name, const std::string& reason) { return tool::fail(name + ": " + reason); }

}  // namespace zet::still_tool
