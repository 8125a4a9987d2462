// decode FILE OUT.pam: the picture as a PAM, colour tables applied, with
// the alpha channel when the picture has one.
#include <memory>

#include "tools/common/pixel_limit_option.h"
#include "tools/movra-still/commands.h"
#include "tools/movra-still/netpbm_file.h"
#include "zetutil/media/still/still_file.h"
#include "zetutil/media/still/still_format.h"
#include "zetutil/media/still/still_status.h"

namespace zet::still_tool {

namespace {

struct DecodeOptions {
  std::string input;
  std::string output;
  bool overwrite = false;
};

// The output name is refused before the input is read. The size check uses the width and height
// that detection found, so an oversized picture is refused before format->read decodes it.
int runDecode(const DecodeOptions& options) {
  const std::string& name = options.input;
  const std::string& output = options.output;
  if (const std::optional<int> refused = refuseStillOutput(output, {name}, options.overwrite)) return *refused;
  still::ByteBuffer bytes;
  if (still::readStillFile(name.c_str(), bytes) != still::kStillOk) return fileProblem(name, still::stillReason());
  still::StillProbe probe;
  const still::StillFormat* format = still::detectStillFormat(bytes, probe);
  if (format == nullptr) return fileProblem(name, still::stillReason());
  if (const auto refusal = tool::refusePictureSize(probe.width, probe.height)) return fileProblem(name, *refusal);
  still::ImageDescriptor image, alpha;
  // probe.alpha, not the alpha descriptor, decides below whether alpha samples are taken.
  if (format->read(bytes, image, &alpha) != still::kStillOk) return fileProblem(name, still::stillReason());

  RgbPicture picture{image.width(), image.height(), {}};
  // The product is taken in size_t, so a large width times height times 3 does not wrap in 32
  // bits.
  picture.rgb.reserve(std::size_t{picture.width} * picture.height * 3);
  std::vector<std::uint8_t> alphaSamples;
  for (std::uint32_t y = 0; y < picture.height; ++y) {
    for (std::uint32_t x = 0; x < picture.width; ++x) {
      // colourAt applies the colour table, so paletted and true-colour pictures both come out as
      // RGB triples.
      const still::ColourEntry colour = still::colourAt(image, x, y);
      picture.rgb.insert(picture.rgb.end(), {colour.red, colour.green, colour.blue});
      // One alpha byte per pixel, taken from the alpha descriptor's row, in the same order as the
      // RGB triples.
      if (probe.alpha) alphaSamples.push_back(alpha.row(y)[x]);
    }
  }
  if (!writePam(output.c_str(), picture, probe.alpha ? &alphaSamples : nullptr)) {
    return fileProblem(output, "cannot write the file");
  }
  return kDone;
}

}  // namespace

void addDecodeVerb(CLI::App& app, std::vector<Verb>& verbs) {
  CLI::App* verb = app.add_subcommand("decode", "Write the picture as a PAM (RGB, or RGB_ALPHA with alpha)");
  // Shared, so the fields CLI11 fills stay alive for the verb's lambda, which runs after the whole
  // command line is read.
  auto options = std::make_shared<DecodeOptions>();
  verb->add_option("FILE", options->input, "A still picture")->required();
  verb->add_option("OUT", options->output, "The PAM to write")->required();
  addOverwriteFlag(*verb, options->overwrite);
  tool::addMaxPixelsOption(*verb);
  verbs.push_back({verb, [options] { return runDecode(*options); }});
}

}  // namespace zet::still_tool
