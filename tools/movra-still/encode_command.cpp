// encode IN OUT [--bits 1|4|8|24] [--option N] [--quality Q]: a netpbm
// picture written in the format OUT's extension names. Up to 256 colours
// become an 8-bit picture whose colour table lists them in order of first
// appearance; more become 24-bit.
#include <algorithm>
#include <array>
#include <cctype>
#include <memory>
#include <optional>
#include <string_view>
#include <unordered_map>

#include "tools/movra-still/commands.h"
#include "tools/movra-still/netpbm_file.h"
#include "zetutil/media/still/still_format.h"
#include "zetutil/media/still/still_status.h"

namespace zet::still_tool {

namespace {

// One row of kOutputKinds: how an output extension maps to a still format and to its writer's
// option.
struct OutputKind {
  std::string_view extension;  // lower case
  std::string_view format;
  std::int32_t defaultOption;  // media output's value
  bool trueColourOnly;         // pictures of 256 colours or fewer are expanded
  bool optionIsQuality;        // the writer takes --quality in place of --option
};

// Searched in order by outputKindOf. Each extension appears once, with .jpg and .jpeg sharing one
// format and .tif and .tiff another.
constexpr std::array kOutputKinds{
    OutputKind{".bmp", "bmp", 0, false, false},
    OutputKind{".gif", "gif", 0, false, false},
    OutputKind{".jpeg", "jpeg", 100, false, true},  // the writer chooses grey or colour from the colours
    OutputKind{".jpg", "jpeg", 100, false, true},
    OutputKind{".pcx", "pcx", 0, false, false},
    OutputKind{".png", "png", 0, false, false},
    OutputKind{".rla", "rla", 0, false, false},  // read only: refused by name
    OutputKind{".tga", "tga", 1, true, false},
    OutputKind{".tif", "tiff", 1, false, false},
    OutputKind{".tiff", "tiff", 1, false, false},
};

// The extension runs from the last dot and is lower-cased, so "Pic.PNG" gives ".png". A dot
// followed later by '/' belongs to a directory, so "out.d/pic" gives nullptr, and so does a name
// without a dot.
const OutputKind* outputKindOf(std::string_view name) {
  const std::size_t dot = name.find_last_of('.');
  if (dot == std::string_view::npos || name.find('/', dot) != std::string_view::npos) return nullptr;
  std::string extension(name.substr(dot));
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  for (const OutputKind& kind : kOutputKinds) {
    if (kind.extension == extension) return &kind;
  }
  return nullptr;
}

// bits and option stay unset unless given, leaving the picture's colours and the kind's default to
// decide them; quality is used only by the JPEG kinds.
struct EncodeOptions {
  std::string input;
  std::string output;
  std::optional<std::uint32_t> bits;
  std::optional<std::int32_t> option;
  std::int32_t quality = 100;
  bool overwrite = false;
};

// The picture's colours in order of first appearance, or nullopt past 256.
std::optional<std::vector<still::ColourEntry>> colourTableOf(const RgbPicture& picture,
                                                            std::vector<std::uint8_t>& indices) {
  // Maps a colour packed as red, green, blue in one 24-bit key to its index in table.
  std::unordered_map<std::uint32_t, std::uint8_t> indexOf;
  std::vector<still::ColourEntry> table;
  indices.resize(picture.rgb.size() / 3);
  for (std::size_t pixel = 0; pixel < indices.size(); ++pixel) {
    const std::uint8_t* p = &picture.rgb[3 * pixel];
    // Red 0x12, green 0x34 and blue 0x56 pack to 0x123456.
    const std::uint32_t key = std::uint32_t{p[0]} << 16 | std::uint32_t{p[1]} << 8 | p[2];
    auto [entry, added] = indexOf.try_emplace(key, static_cast<std::uint8_t>(table.size()));
    if (added) {
      // A new colour arriving when 256 are already listed ends the search, so every stored index
      // fits a uint8_t.
      if (table.size() == 256) return std::nullopt;
      // The triple is stored in reverse byte order, as the 24-bit rows below are.
      table.push_back({p[2], p[1], p[0], 0});
    }
    indices[pixel] = entry->second;
  }
  return table;
}

// createImage's failure status is returned unchanged; otherwise the pixels are filled by depth.
int buildImage(const RgbPicture& picture, std::uint32_t bits, still::ImageDescriptor& image) {
  if (const int result = still::createImage(image, picture.width, picture.height, bits); result != still::kStillOk) {
    return result;
  }
  // 24-bit rows take each pixel's three bytes in reverse order and use no colour table.
  if (bits == 24) {
    for (std::uint32_t y = 0; y < picture.height; ++y) {
      const std::uint8_t* in = &picture.rgb[std::size_t{y} * picture.width * 3];
      std::uint8_t* out = image.row(y);
      for (std::uint32_t x = 0; x < picture.width; ++x) {
        out[3 * x] = in[3 * x + 2];
        out[3 * x + 1] = in[3 * x + 1];
        out[3 * x + 2] = in[3 * x];
      }
    }
    return still::kStillOk;
  }
  std::vector<std::uint8_t> indices;
  const auto table = colourTableOf(picture, indices);
  // A depth of bits holds 1 << bits colours: 2 for --bits 1, 16 for --bits 4 and 256 for 8. More
  // colours than 256, or than the depth holds, are refused.
  if (!table || table->size() > (1u << bits)) return still::stillFail(still::kStillRefused, "the colours do not fit the depth");
  std::copy(table->begin(), table->end(), image.colours.begin());
  image.coloursInUse = static_cast<std::uint32_t>(table->size());
  for (std::uint32_t y = 0; y < picture.height; ++y) {
    for (std::uint32_t x = 0; x < picture.width; ++x) {
      still::setIndexAt(image, x, y, indices[std::size_t{y} * picture.width + x]);
    }
  }
  return still::kStillOk;
}

// TGA is always written at 24 bits. Other kinds get 8 bits for 256 colours or fewer and 24 above,
// so a 300-colour picture becomes 24-bit.
std::uint32_t defaultBits(const RgbPicture& picture, const OutputKind& kind) {
  if (kind.trueColourOnly) return 24;
  std::vector<std::uint8_t> indices;
  return colourTableOf(picture, indices) ? 8 : 24;
}

int runEncode(const EncodeOptions& options) {
  if (const std::optional<int> refused = refuseStillOutput(options.output, {options.input}, options.overwrite)) {
    return *refused;
  }
  // The OUT validator accepted this name through outputKindOf, so a kind is found here.
  const OutputKind& kind = *outputKindOf(options.output);
  const still::StillFormat* format = still::stillFormatNamed(kind.format);
  // Checked before the input is read; the .rla kind ends here.
  if (format->write == nullptr) return fileProblem(options.output, "pictures of this format are read, never written");
  RgbPicture picture;
  if (std::string reason = readNetpbm(options.input.c_str(), picture); !reason.empty()) {
    return fileProblem(options.input, reason);
  }
  // An explicit --bits wins even when the colours do not fit it, and buildImage then refuses the
  // picture.
  const std::uint32_t bits = options.bits.value_or(defaultBits(picture, kind));
  still::ImageDescriptor image;
  if (buildImage(picture, bits, image) != still::kStillOk) return fileProblem(options.input, still::stillReason());
  // For JPEG, --quality is passed and --option ignored. The other kinds get --option or the kind's
  // default.
  const std::int32_t option = kind.optionIsQuality ? options.quality : options.option.value_or(kind.defaultOption);
  if (format->write(options.output.c_str(), image, option) != still::kStillOk) {
    return fileProblem(options.output, still::stillReason());
  }
  return kDone;
}

}  // namespace

void addEncodeVerb(CLI::App& app, std::vector<Verb>& verbs) {
  CLI::App* verb = app.add_subcommand("encode", "Write a netpbm picture in the format of OUT's extension");
  auto options = std::make_shared<EncodeOptions>();
  verb->add_option("IN", options->input, "A PBM, PGM, PPM or PAM picture")->required();
  verb->add_option("OUT", options->output, "The picture to write: .bmp, .gif, .jpg, .jpeg, .pcx, .png, .tga, .tif or .tiff")
      ->required()
      ->check(CLI::Validator(
          [](std::string& name) { return outputKindOf(name) ? std::string{} : "unknown output extension: " + name; },
          "EXTENSION"));
  verb->add_option("--bits", options->bits, "Depth of the written picture")->check(CLI::IsMember({1, 4, 8, 24}));
  verb->add_option("--option", options->option, "The writer's option (BMP 0, TGA 1, TIFF 1 by default)");
  verb->add_option("--quality", options->quality, "JPEG quality (100 by default)")->check(CLI::Range(1, 100));
  addOverwriteFlag(*verb, options->overwrite);
  verbs.push_back({verb, [options] { return runEncode(*options); }});
}

}  // namespace zet::still_tool
