#include "zetutil/media/input/pipeline/colour_filters.h"

#include <algorithm>
#include <cmath>

#include "zetutil/media/input/pipeline/median_denoise.h"

namespace zet {
namespace {

std::uint8_t saturated(std::int64_t v) { return static_cast<std::uint8_t>(std::clamp<std::int64_t>(v, 0, 255)); }

bool gammaAskedFor(float gamma) { return std::fabs(double{gamma} - 1.0) > 0.0001; }

}  // namespace

// The table is the same result as the per-pixel power, for 256 calls of pow.
bool gammaTable(float gamma, ChannelTable& table) {
  if (!gammaAskedFor(gamma)) return false;
  for (int c = 0; c < 256; ++c) {
    const double v = std::round(std::pow(static_cast<float>(c) * (1.0f / 255.0f), double{gamma}) * 255.0);
    // A power of 0 to a negative exponent is infinite, and pow of an
    // infinite or not-a-number exponent may be not a number.
    table[c] = std::isnan(v) ? 0 : v >= 255.0 ? 255 : v <= 0.0 ? 0 : static_cast<std::uint8_t>(v);
  }
  return true;
}

bool contrastTable(std::int32_t contrast, ChannelTable& table) {
  const std::int64_t k = std::min(contrast, 128);
  if (k == 0) return false;
  for (std::int64_t c = 0; c < 256; ++c) {
    // 255 - 2k is never 0 for a whole k; it is negative only at k = 128,
    // where every value reaches one of the two ends first.
    table[c] = c >= 255 - k ? 255 : c > k ? saturated((c - k) * 255 / (255 - 2 * k)) : 0;
  }
  return true;
}

bool brightnessTable(std::int32_t brightness, ChannelTable& table) {
  if (brightness == 100) return false;
  for (std::int64_t c = 0; c < 256; ++c) table[c] = saturated(c * brightness / 100);
  return true;
}

void applyChannelTable(const ChannelTable& table, const std::uint32_t* source, std::uint32_t* destination,
                       std::size_t pixels) {
  for (std::size_t i = 0; i < pixels; ++i) {
    const std::uint32_t p = source[i];
    destination[i] = (p & 0xFF000000u) | (std::uint32_t{table[(p >> 16) & 0xFF]} << 16) |
                     (std::uint32_t{table[(p >> 8) & 0xFF]} << 8) | table[p & 0xFF];
  }
}

void applyBlackClamp(std::int32_t level, const std::uint32_t* source, std::uint32_t* destination, std::size_t pixels) {
  for (std::size_t i = 0; i < pixels; ++i) {
    const std::uint32_t p = source[i];
    const bool dark = std::int32_t((p >> 16) & 0xFF) <= level && std::int32_t((p >> 8) & 0xFF) <= level &&
                      std::int32_t(p & 0xFF) <= level;
    destination[i] = dark ? p & 0xFF000000u : p;
  }
}

bool anyColourFilterAsked(const ColourFilterSettings& settings) {
  return gammaAskedFor(settings.gamma) || settings.blackClamp != 0 || settings.contrast != 0 ||
         settings.brightness != 100 || settings.denoise != 0;
}

void runColourFilters(const ColourFilterSettings& settings, WorkFrames& frames, std::uint32_t width,
                      std::uint32_t height) {
  const std::size_t pixels = std::size_t{width} * height;
  ChannelTable table;
  auto runTable = [&] {
    applyChannelTable(table, frames.current(), frames.other(), pixels);
    frames.flip();
  };
  if (gammaTable(settings.gamma, table)) runTable();
  if (settings.blackClamp != 0) {
    applyBlackClamp(settings.blackClamp, frames.current(), frames.other(), pixels);
    frames.flip();
  }
  if (contrastTable(settings.contrast, table)) runTable();
  if (brightnessTable(settings.brightness, table)) runTable();
  if (settings.denoise != 0) {
    medianDenoise(frames.current(), frames.other(), width, height);
    frames.flip();
  }
}

}  // namespace zet
