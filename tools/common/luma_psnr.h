// PSNR of the luma a house video file decodes to, against the luma of the
// pictures it was made from, converted the way the encoder converts them.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace zet::tool {

// The next source picture, width x height pixels B, G, R, A; null at the end.
using NextPicture = std::function<const std::uint8_t*()>;

// Compares frame by frame until the pictures or the file's frames end, or a
// frame cannot be decoded. Empty when no frame could be compared.
std::optional<double> lumaPsnr(const std::string& movie, std::uint32_t width, std::uint32_t height,
                               const NextPicture& nextPicture);

}  // namespace zet::tool
