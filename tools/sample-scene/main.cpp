// movra-sample: writes the sample clip (a pan and zoom over a photograph, as
// YUV4MPEG2 4:4:4) and its sound track (a 16-bit mono WAV file).
#include <CLI/CLI.hpp>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/file.h"
#include "tools/common/exit_status.h"
#include "tools/common/output_file.h"
#include "tools/common/number_option.h"
#include "tools/common/output_guard.h"
#include "tools/common/picture_size.h"
#include "tools/common/tool_main.h"
#include "tools/common/wav_file.h"
#include "tools/sample-scene/sample_scene.h"

namespace {

using zet::tool::fail;

// Sound samples per second, used both for the WAV format and to size the track to the clip.
constexpr std::uint32_t kSoundRate = 22050;

// BGRA to studio-range BT.601, full-resolution chroma.
std::vector<std::uint8_t> y4mPlanes(const std::vector<std::uint8_t>& pixels, std::size_t count) {
  // Three planes of count bytes each, Y then Cb then Cr, read from pixels laid out B, G, R, A.
  // Coefficients are scaled by 256 with 128 added to round: white (255,255,255) gives Y 235 and Cb
  // and Cr 128, and black gives Y 16.
  std::vector<std::uint8_t> planes(count * 3);
  for (std::size_t i = 0; i < count; ++i) {
    const int b = pixels[i * 4], g = pixels[i * 4 + 1], r = pixels[i * 4 + 2];
    planes[i] = static_cast<std::uint8_t>((66 * r + 129 * g + 25 * b + 128) / 256 + 16);
    planes[count + i] = static_cast<std::uint8_t>((-38 * r - 74 * g + 112 * b + 128) / 256 + 128);
    planes[2 * count + i] = static_cast<std::uint8_t>((112 * r - 94 * g - 18 * b + 128) / 256 + 128);
  }
  return planes;
}

struct Settings {
  std::string video, sound;
  zet::tool::PictureSize size{320, 240};
  std::uint32_t frames = 90;
  std::uint32_t rate = 30;
  std::string photo;
  bool overwrite = false;
};

int writeSample(const Settings& settings) {
  for (const std::string& output : {settings.video, settings.sound}) {
    // Each output is checked against the photograph and the overwrite flag before anything is read
    // or written.
    if (const auto refusal = zet::tool::refuseOutput(output, {settings.photo}, settings.overwrite)) {
      return fail(*refusal);
    }
  }
  // Both outputs on one path would leave only one of them, so the two are compared as full paths.
  if (platform::fullPath(settings.video.c_str()) == platform::fullPath(settings.sound.c_str())) {
    return fail("the clip and its sound cannot both be " + settings.video);
  }
  const std::optional<movra::sample::Photograph> photo = movra::sample::loadPpm(settings.photo);
  if (!photo) return fail("cannot read " + settings.photo + " as a binary PPM (P6) photograph");

  const std::uint32_t width = settings.size.width, height = settings.size.height;
  zet::tool::OutputFile video(settings.video);
  if (!video.isOpen()) return fail("cannot create " + settings.video);
  // At 320x240 and 30 frames per second this is "YUV4MPEG2 W320 H240 F30:1 Ip A1:1 C444":
  // progressive, square pixels, full-resolution chroma.
  const std::string header = "YUV4MPEG2 W" + std::to_string(width) + " H" + std::to_string(height) + " F" +
                             std::to_string(settings.rate) + ":1 Ip A1:1 C444\n";
  video.write(header.data(), header.size());
  for (std::uint32_t f = 0; f < settings.frames; ++f) {
    // The pixel count is taken in size_t so width times height is not multiplied in 32 bits.
    const std::vector<std::uint8_t> planes =
        y4mPlanes(movra::sample::panAndZoomFrame(*photo, width, height, f, settings.frames), std::size_t{width} * height);
    video.write("FRAME\n", 6);
    // The loop stops at the first plane that fails to write.
    if (!video.write(planes.data(), planes.size())) break;
  }
  if (!video.commit()) return fail("cannot write " + settings.video);

  // Computed in 64 bits and rounded down, so the sound lasts as long as the clip: 90 frames at 30
  // per second give 66150 samples, 3 seconds.
  const auto samples = static_cast<std::uint32_t>(std::uint64_t{kSoundRate} * settings.frames / settings.rate);
  const std::string wav = zet::tool::wavFileBytes(
      {kSoundRate, 1, 16}, zet::tool::littleEndianSamples(movra::sample::chordSound(kSoundRate, samples)));
  zet::tool::OutputFile sound(settings.sound);
  if (!sound.isOpen() || !sound.write(wav.data(), wav.size()) || !sound.commit()) {
    return fail("cannot write " + settings.sound);
  }
  return zet::tool::kFinished;
}

int sample(int argc, char** argv) {
  Settings settings;
  CLI::App app{"Writes a sample clip: a slow pan and zoom over a photograph as YUV4MPEG2 4:4:4, and a\n"
               "generated chord as a 16-bit mono WAV file (22050 Hz) of the same length.",
               "movra-sample"};
  app.get_formatter()->column_width(30);
  app.add_option("OUT.y4m", settings.video, "the clip to write")->required();
  app.add_option("OUT.wav", settings.sound, "the sound track to write")->required();
  zet::tool::addSizeOption(app, settings.size, "picture size [default: 320x240]");
  zet::tool::addNumberOption(app, "--frames", settings.frames, 1u, 100000u, "N", "frames of the clip, 1 to 100000");
  zet::tool::addNumberOption(app, "--rate", settings.rate, 1u, 1000u, "N", "frames per second, 1 to 1000");
  app.add_option("--photo", settings.photo,
                 "the photograph, a binary PPM (P6) [default: media/coffee.ppm beside movra-sample]")
      ->type_name("FILE");
  app.add_flag("--overwrite", settings.overwrite, "replace the outputs when they exist");
  // A returned status ends the run there, before the photo default is set or any file is touched.
  if (const std::optional<int> status = zet::tool::parseCommandLine(app, argc, argv)) return *status;
  // The default is set only after parsing, so an explicit --photo always wins.
  if (settings.photo.empty()) settings.photo = platform::executableFolder() + "media/coffee.ppm";
  return writeSample(settings);
}

}  // namespace

int main(int argc, char** argv) {
  return zet::tool::runTool("movra-sample", [&] { return sample(argc, argv); });
}
