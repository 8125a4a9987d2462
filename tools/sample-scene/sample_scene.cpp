/*
 * Builds synthetic test clips. loadPpm reads a binary PPM photograph, and viewFrame resamples a
 * rectangle of it into a BGRA frame with per-frame noise. panAndZoomFrame works out that rectangle
 * from the frame number, so successive frames zoom in and drift. chordSound has nothing to do with
 * the pictures and fills a buffer of 16-bit samples. The Photograph from loadPpm is the only state
 * the picture functions share, and they only read it.
 */
#include "tools/sample-scene/sample_scene.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <numbers>

namespace movra::sample {
namespace {

// Lets unique_ptr close the file on every return path of loadPpm, the early failures included.
struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

// The next header number of a PPM, skipping blanks and comments.
bool headerNumber(std::FILE* file, std::uint32_t& value) {
  // The loop stops on the first character that is neither blank nor '#', and that character must
  // then be a digit.
  int c = std::fgetc(file);
  while (c == '#' || c == ' ' || c == '\n' || c == '\r' || c == '\t') {
    if (c == '#') {
      while (c != '\n' && c != EOF) c = std::fgetc(file);
    }
    c = std::fgetc(file);
  }
  if (c < '0' || c > '9') return false;
  value = 0;
  while (c >= '0' && c <= '9') {
    value = value * 10 + static_cast<std::uint32_t>(c - '0');
    // Capping at 100000 keeps the value far from 32-bit overflow and bounds the buffer loadPpm
    // allocates.
    if (value > 100000) return false;
    c = std::fgetc(file);
  }
  return true;  // the single blank after the number is consumed
}

}  // namespace

std::optional<Photograph> loadPpm(const std::string& name) {
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(name.c_str(), "rb"));
  // The magic bytes must be exactly 'P6', with nothing before them.
  if (!file || std::fgetc(file.get()) != 'P' || std::fgetc(file.get()) != '6') return std::nullopt;
  Photograph photo;
  std::uint32_t maximum = 0;
  // Only 8-bit files (maximum 255) with nonzero sides are accepted, so viewFrame can use one byte
  // per channel and photo.height - 1 never wraps.
  if (!headerNumber(file.get(), photo.width) || !headerNumber(file.get(), photo.height) ||
      !headerNumber(file.get(), maximum) || maximum != 255 || photo.width == 0 || photo.height == 0) {
    return std::nullopt;
  }
  photo.rgb.resize(std::size_t{photo.width} * photo.height * 3);
  // A short file fails rather than leaving zeroed pixels at its end.
  if (std::fread(photo.rgb.data(), 1, photo.rgb.size(), file.get()) != photo.rgb.size()) return std::nullopt;
  return photo;
}

std::vector<std::uint8_t> viewFrame(const Photograph& photo, std::uint32_t width, std::uint32_t height,
                                    const View& view, std::uint32_t frame, std::uint32_t grain) {
  std::vector<std::uint8_t> pixels(std::size_t{width} * height * 4);
  // Seeding from the frame number makes each frame's noise repeatable but different from its
  // neighbours'.
  std::uint32_t noise = 2463534242u + frame * 977u;
  for (std::uint32_t y = 0; y < height; ++y) {
    // Output pixel centres map into the photograph: with scale 2 and top 0, row 0 gives sy = 0.5 *
    // 2 - 0.5 = 0.5, halfway between rows 0 and 1. Clamping holds the edges on the first and last
    // rows.
    const double sy = std::clamp(view.top + (y + 0.5) * view.scale - 0.5, 0.0, photo.height - 1.0);
    const auto y0 = static_cast<std::uint32_t>(sy);
    // On the bottom row y1 equals y0, so the blend just repeats that row.
    const std::uint32_t y1 = std::min(y0 + 1, photo.height - 1);
    const double fy = sy - y0;
    for (std::uint32_t x = 0; x < width; ++x) {
      const double sx = std::clamp(view.left + (x + 0.5) * view.scale - 0.5, 0.0, photo.width - 1.0);
      const auto x0 = static_cast<std::uint32_t>(sx);
      const std::uint32_t x1 = std::min(x0 + 1, photo.width - 1);
      const double fx = sx - x0;
      // A shift-xor step of the running state, once per pixel; the same offset goes to all three
      // channels.
      noise ^= noise << 13, noise ^= noise >> 17, noise ^= noise << 5;
      // The offset lies in -grain..+grain: grain 2 gives noise % 5 minus 2, and grain 0 always
      // gives 0.
      const int offset = static_cast<int>(noise % (2 * grain + 1)) - static_cast<int>(grain);
      std::uint8_t* out = &pixels[(std::size_t{y} * width + x) * 4];
      for (unsigned c = 0; c < 3; ++c) {
        const auto at = [&](std::uint32_t px, std::uint32_t py) {
          return photo.rgb[(std::size_t{py} * photo.width + px) * 3 + c];
        };
        const double value = (at(x0, y0) * (1 - fx) + at(x1, y0) * fx) * (1 - fy) +
                             (at(x0, y1) * (1 - fx) + at(x1, y1) * fx) * fy;
        // Channel c is red, green, then blue in the photo, so writing to 2 - c stores them as B,
        // G, R.
        out[2 - c] = static_cast<std::uint8_t>(std::clamp(static_cast<int>(value + 0.5) + offset, 0, 255));
      }
      out[3] = 255;
    }
  }
  return pixels;
}

std::vector<std::uint8_t> panAndZoomFrame(const Photograph& photo, std::uint32_t width, std::uint32_t height,
                                          std::uint32_t frame, std::uint32_t frames) {
  // A single frame, or none, stays at progress 0 and never divides by zero.
  const double progress = frames > 1 ? static_cast<double>(frame) / (frames - 1) : 0.0;
  // The view keeps the output's shape and shrinks to 70% of the largest
  // view that fits, drifting from the top left towards the bottom right.
  const double fit = std::min(static_cast<double>(photo.width) / width, static_cast<double>(photo.height) / height);
  // Example: a 1920x1080 photo into 640x360 gives fit 3. The first frame's view is the whole
  // photo. The last has scale 2.1, a 1344x756 view whose left edge is (1920 - 1344) * 0.8 = 460.8.
  const double scale = fit * (1.0 - 0.3 * progress);
  const View view{(photo.width - width * scale) * (0.2 + 0.6 * progress),
                  (photo.height - height * scale) * (0.3 + 0.4 * progress), scale};
  return viewFrame(photo, width, height, view, frame, 2);
}

std::vector<std::int16_t> chordSound(std::uint32_t rate, std::uint32_t samples) {
  std::vector<std::int16_t> sound(samples);
  const double notes[3] = {220.0, 277.18, 329.63};
  for (std::uint32_t i = 0; i < samples; ++i) {
    const double t = static_cast<double>(i) / rate;
    // The pitch swings 5% up and down once every 4 seconds.
    const double glide = 1.0 + 0.05 * std::sin(2 * std::numbers::pi * 0.25 * t);
    double value = 0;
    for (const double note : notes) value += std::sin(2 * std::numbers::pi * note * glide * t);
    // The volume rises and falls between 0 and 1 every 2 seconds.
    const double envelope = 0.5 + 0.5 * std::sin(2 * std::numbers::pi * 0.5 * t);
    // Three unit sines sum to at most 3, and 5000 * 3 = 15000 stays inside the 16-bit range.
    sound[i] = static_cast<std::int16_t>(5000 * value * envelope);
  }
  return sound;
}

}  // namespace movra::sample
