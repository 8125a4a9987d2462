// Netpbm pictures for movra-still: PBM, PGM, PPM (plain and raw) and PAM
// in, with sample values up to 255; PAM out.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zet::still_tool {

// Pixels top-down, red, green, blue per pixel.
struct RgbPicture {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<std::uint8_t> rgb;
};

// The first picture of a netpbm file, samples scaled to 0..255 (a PBM's 1
// is black; alpha samples are left out). Empty text on success, else the
// reason.
std::string readNetpbm(const char* name, RgbPicture& picture);

// A PAM of MAXVAL 255, TUPLTYPE RGB or, with `alpha` (one byte per pixel,
// top-down), RGB_ALPHA. False when the file cannot be written.
bool writePam(const char* name, const RgbPicture& picture, const std::vector<std::uint8_t>* alpha);

}  // namespace zet::still_tool
