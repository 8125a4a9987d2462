// probe FILE: the format, size and delivered depth as one JSON object.
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>

#include "tools/common/pixel_limit_option.h"
#include "tools/movra-still/commands.h"
#include "zetutil/media/still/still_file.h"
#include "zetutil/media/still/still_format.h"
#include "zetutil/media/still/still_status.h"

namespace zet::still_tool {

namespace {

// Reads the whole file and lets detectStillFormat pick the format and fill `probe`. A null format
// means stillReason holds why. The result goes out as one line of JSON whose keys keep this
// insertion order.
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
  // Written as 0 or 1 rather than as a JSON boolean.
  json["alpha"] = probe.alpha ? 1 : 0;
  std::cout << json.dump() << '\n';
  return kDone;
}

}  // namespace

void addProbeVerb(CLI::App& app, std::vector<Verb>& verbs) {
  CLI::App* verb = app.add_subcommand("probe", "Print the format, width, height, delivered bits and alpha as JSON");
  // Shared so that the string CLI11 writes into outlives this function and is the same one the run
  // lambda reads.
  auto file = std::make_shared<std::string>();
  verb->add_option("FILE", *file, "A still picture")->required();
  // Probing reads the header only, so any size is described.
  tool::addMaxPixelsOption(*verb);
  verbs.push_back({verb, [file] { return runProbe(*file); }});
}

}  // namespace zet::still_tool
