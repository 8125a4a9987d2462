// libimagequant at 256 colours, dithering off: its own remapping gives the
// indices.
#include <libimagequant.h>

#include "bench/peer_quantizer.h"

namespace zet::bench {

std::string quantizerPeerName() { return "libimagequant " LIQ_VERSION_STRING; }

bool peerQuantize(const movra::sample::Photograph& photo, std::vector<std::array<std::uint8_t, 3>>& palette,
                  std::vector<std::uint8_t>& indices) {
  // libimagequant takes four bytes per pixel, so each RGB pixel is copied with an alpha of 255.
  std::vector<std::uint8_t> rgba(std::size_t{photo.width} * photo.height * 4);
  for (std::size_t i = 0; i < std::size_t{photo.width} * photo.height; ++i) {
    for (int c = 0; c < 3; ++c) rgba[4 * i + c] = photo.rgb[3 * i + c];
    rgba[4 * i + 3] = 255;
  }
  liq_attr* attributes = liq_attr_create();
  liq_set_max_colors(attributes, 256);
  // The image reads rgba in place, and rgba outlives it; the final 0 leaves gamma at the library's
  // default.
  liq_image* image = liq_image_create_rgba(attributes, rgba.data(), static_cast<int>(photo.width),
                                           static_cast<int>(photo.height), 0);
  liq_result* result = nullptr;
  bool done = false;
  if (image && liq_image_quantize(image, attributes, &result) == LIQ_OK) {
    // A dithering level of 0, set before remapping, gives each pixel its plain nearest palette
    // colour, one byte per index.
    liq_set_dithering_level(result, 0);
    indices.resize(std::size_t{photo.width} * photo.height);
    if (liq_write_remapped_image(result, image, indices.data(), indices.size()) == LIQ_OK) {
      const liq_palette* colours = liq_get_palette(result);
      palette.clear();
      for (unsigned i = 0; i < colours->count; ++i) palette.push_back({colours->entries[i].r, colours->entries[i].g, colours->entries[i].b});
      done = true;
    }
    // result exists only when quantizing succeeded; image and attributes are freed on every path.
    liq_result_destroy(result);
  }
  if (image) liq_image_destroy(image);
  liq_attr_destroy(attributes);
  return done;
}

}  // namespace zet::bench
