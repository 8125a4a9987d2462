// The flic verbs of movra-still:
//   flic-info FILE: the header's size, frame count and speed field, and the
//     reader's rate code, as one JSON object;
//   flic-decode FILE PREFIX: every frame (never the ring frame) as
//     PREFIX0001.pam, PREFIX0002.pam, ..., through the frame's palette;
//   flic-encode OUT [--speed N] IN...: netpbm pictures of one size as an
//     FLC, on one palette of their colours in order of first appearance.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <unordered_map>
#include <vector>

#include "tools/common/pixel_limit_option.h"
#include "tools/movra-still/commands.h"
#include "tools/movra-still/netpbm_file.h"
#include "zetutil/media/flic/flic_format.h"
#include "zetutil.h"

namespace zet::still_tool {

namespace {

using Reader = std::unique_ptr<FlicReader, decltype(&ZetFlicClose)>;

// A failed open gives a Reader holding nullptr, which tests false and is never passed to
// ZetFlicClose.
Reader openFlic(const std::string& name) { return {ZetFlicOpen(name.c_str()), &ZetFlicClose}; }

// The speed field as the header holds it; the reader keeps only the period.
std::uint32_t headerSpeed(FlicReader* reader) {
  // The file is opened again by the name the reader reports, and the 32-bit value at
  // flic::kSpeedAt is read directly.
  ZetFile file = ZetFileOpen(0, ZetFlicGetName(reader, nullptr), ZET_FILE_READ);
  ZetFileSetPos(file, flic::kSpeedAt, 0);
  const std::uint32_t speed = ZetFileGet32(file);
  ZetFileClose(file);
  return speed;
}

// Prints one compact line of JSON in the order the fields are set; rate_code comes from the
// reader, speed from the header.
int runInfo(const std::string& name) {
  const Reader reader = openFlic(name);
  if (!reader) return fileProblem(name, "not a flic animation");
  nlohmann::ordered_json json;
  json["width"] = reader->width;
  json["height"] = reader->height;
  json["frames"] = reader->frames;
  json["speed"] = headerSpeed(reader.get());
  json["rate_code"] = reader->rate_code;
  std::cout << json.dump() << '\n';
  return kDone;
}

struct DecodeOptions {
  std::string input;
  std::string prefix;
  bool overwrite = false;
};

// Four digits at least, more when needed: prefix "f" with frame 7 gives "f0007.pam", and frame
// 12345 gives "f12345.pam".
std::string frameName(const std::string& prefix, std::uint32_t frame) {
  char number[16];
  std::snprintf(number, sizeof number, "%04u", frame);
  return prefix + number + ".pam";
}

// Frames are numbered from 1 to reader->frames, each read in turn by ZetFlicGetNext, so the names
// follow the animation's order.
int runDecode(const DecodeOptions& options) {
  const std::string& name = options.input;
  const Reader reader = openFlic(name);
  if (!reader) return fileProblem(name, "not a flic animation");
  if (const auto refusal = tool::refusePictureSize(reader->width, reader->height)) return fileProblem(name, *refusal);
  // Every name is cleared before the first frame is written, so that a
  // refusal leaves no partial set of frames behind.
  for (std::uint32_t frame = 1; frame <= reader->frames; ++frame) {
    if (const std::optional<int> refused = refuseStillOutput(frameName(options.prefix, frame), {name}, options.overwrite)) {
      return *refused;
    }
  }
  // Rows are pitch bytes apart; only the first width bytes of each row are looked up.
  std::vector<std::uint8_t> buffer(std::size_t{reader->pitch} * reader->rows);
  RgbPicture picture{reader->width, reader->height, {}};
  for (std::uint32_t frame = 1; frame <= reader->frames; ++frame) {
    ZetFlicGetNext(reader.get(), buffer.data());
    // The palette is fetched again after every frame, so each frame is drawn through the palette
    // in force after it was read.
    const std::uint8_t* palette = ZetFlicGetPalette(reader.get());
    picture.rgb.clear();
    for (std::size_t y = 0; y < picture.height; ++y) {
      for (std::size_t x = 0; x < picture.width; ++x) {
        // Each pixel byte indexes three palette bytes: index 5 reads palette bytes 15 to 17.
        const std::uint8_t* colour = palette + 3 * buffer[y * reader->pitch + x];
        picture.rgb.insert(picture.rgb.end(), colour, colour + 3);
      }
    }
    const std::string output = frameName(options.prefix, frame);
    // A write failure stops the loop; frames written before it stay.
    if (!writePam(output.c_str(), picture, nullptr)) return fileProblem(output, "cannot write the file");
  }
  return kDone;
}

struct EncodeOptions {
  std::string output;
  std::int32_t speed = 100;
  std::vector<std::string> inputs;
  bool overwrite = false;
};

// One palette for all frames: colours numbered in order of first appearance.
class SharedPalette {
 public:
  // False once a 257th colour turns up.
  bool index(const RgbPicture& picture, std::vector<std::uint8_t>& indices) {
    // indices get one byte per pixel of this picture. indexOf_ keeps its numbering across calls,
    // so a colour keeps the same index in every frame.
    indices.resize(picture.rgb.size() / 3);
    for (std::size_t pixel = 0; pixel < indices.size(); ++pixel) {
      const std::uint8_t* rgb = &picture.rgb[3 * pixel];
      const std::uint32_t key = std::uint32_t{rgb[0]} << 16 | std::uint32_t{rgb[1]} << 8 | rgb[2];
      // The new index is the map's size before insertion: the first colour gets 0, and the 256th
      // gets 255.
      const auto [entry, added] = indexOf_.try_emplace(key, static_cast<std::uint8_t>(indexOf_.size()));
      if (added) {
        // The 257th colour makes the size 257 and is refused before its bytes are copied.
        if (indexOf_.size() > 256) return false;
        // Three bytes per index, in the picture's red, green, blue order.
        std::copy(rgb, rgb + 3, palette_.begin() + 3 * entry->second);
      }
      indices[pixel] = entry->second;
    }
    return true;
  }
  const std::uint8_t* palette() const { return palette_.data(); }

 private:
  std::unordered_map<std::uint32_t, std::uint8_t> indexOf_;
  // Sized flic::kPaletteBytes; entries that no colour took stay 0.
  std::vector<std::uint8_t> palette_ = std::vector<std::uint8_t>(flic::kPaletteBytes);
};

// Every input is read before the palette is built, and each size is compared against the first
// picture.
int runEncode(const EncodeOptions& options) {
  if (const std::optional<int> refused = refuseStillOutput(options.output, options.inputs, options.overwrite)) {
    return *refused;
  }
  std::vector<RgbPicture> pictures(options.inputs.size());
  for (std::size_t input = 0; input < pictures.size(); ++input) {
    const std::string& name = options.inputs[input];
    if (std::string reason = readNetpbm(name.c_str(), pictures[input]); !reason.empty()) {
      return fileProblem(name, reason);
    }
    if (pictures[input].width != pictures[0].width || pictures[input].height != pictures[0].height) {
      return fileProblem(name, "the pictures differ in size");
    }
  }
  SharedPalette palette;
  std::vector<std::vector<std::uint8_t>> frames(pictures.size());
  for (std::size_t frame = 0; frame < frames.size(); ++frame) {
    if (!palette.index(pictures[frame], frames[frame])) {
      return fileProblem(options.inputs[frame], "the pictures have more than 256 colours");
    }
  }
  const std::uint32_t width = pictures[0].width;
  const std::uint32_t height = pictures[0].height;
  // The writer takes 16-bit sizes, so a wider or taller picture is refused before the value is
  // narrowed.
  FlicWriter* writer = width <= 0xFFFF && height <= 0xFFFF
                           ? ZetOFlicCreate(options.output.c_str(), static_cast<std::uint16_t>(width),
                                            static_cast<std::uint16_t>(height), options.speed)
                           : nullptr;
  if (!writer) return fileProblem(options.output, "the flic writer refused the size or could not create the file");
  bool written = true;
  for (std::size_t frame = 0; frame < frames.size(); ++frame) {
    // Only the first frame carries the palette, since every frame uses the same one.
    // ZetOFlicPutNext runs before the &&, so each frame is still put after an earlier failure.
    written = ZetOFlicPutNext(writer, frames[frame].data(), frame == 0 ? palette.palette() : nullptr) && written;
  }
  // The writer is closed whatever happened to the frames.
  written = ZetOFlicClose(writer) != 0 && written;
  return written ? kDone : fileProblem(options.output, "cannot write the file");
}

// Compares the last four characters ignoring case, so "A.FLC" and "b.fli" pass, and names shorter
// than four characters never do.
bool isFlicName(const std::string& name) {
  if (name.size() < 4) return false;
  std::string extension = name.substr(name.size() - 4);
  for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return extension == ".flc" || extension == ".fli";
}

}  // namespace

void addFlicVerbs(CLI::App& app, std::vector<Verb>& verbs) {
  CLI::App* info = app.add_subcommand("flic-info", "Print a flic's width, height, frames, speed and rate code as JSON");
  // Shared, so the name outlives this function for the lambda that runs after parsing.
  auto infoFile = std::make_shared<std::string>();
  info->add_option("FILE", *infoFile, "A flic animation")->required();
  // The header alone is read, so any size is described.
  tool::addMaxPixelsOption(*info);
  verbs.push_back({info, [infoFile] { return runInfo(*infoFile); }});

  CLI::App* decode = app.add_subcommand("flic-decode", "Write every frame of a flic as PREFIX0001.pam, ...");
  auto decodeOptions = std::make_shared<DecodeOptions>();
  decode->add_option("FILE", decodeOptions->input, "A flic animation")->required();
  decode->add_option("PREFIX", decodeOptions->prefix, "The frames' names before their number")->required();
  addOverwriteFlag(*decode, decodeOptions->overwrite);
  tool::addMaxPixelsOption(*decode);
  verbs.push_back({decode, [decodeOptions] { return runDecode(*decodeOptions); }});

  CLI::App* encode = app.add_subcommand("flic-encode", "Write netpbm pictures of one size as an FLC animation");
  auto options = std::make_shared<EncodeOptions>();
  encode->add_option("OUT", options->output, "The animation to write: .flc or .fli (written as FLC)")
      ->required()
      ->check(CLI::Validator(
          [](std::string& name) { return isFlicName(name) ? std::string{} : "unknown output extension: " + name; },
          "EXTENSION"));
  encode->add_option("--speed", options->speed,
                     "Milliseconds per frame, or minus the frame period in units of 10 microseconds (-3337: 29.97 "
                     "frames per second)");
  // Takes every remaining positional word after OUT, one picture per frame.
  encode->add_option("IN", options->inputs, "PBM, PGM, PPM or PAM pictures, one per frame")->required();
  addOverwriteFlag(*encode, options->overwrite);
  verbs.push_back({encode, [options] { return runEncode(*options); }});
}

}  // namespace zet::still_tool
