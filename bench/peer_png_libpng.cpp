// libpng through its C interface, reading and writing memory. Its errors
// return through longjmp, so every function that calls setjmp keeps only
// trivial objects: the buffers are the callers'.
#include <png.h>
#include <zlib.h>

#include <csetjmp>
#include <cstring>

#include "bench/peer_png.h"

namespace zet::bench {
namespace {

// Write callback: each block of output libpng hands over is appended to the vector set as the io
// pointer.
void appendBytes(png_structp png, png_bytep data, png_size_t length) {
  auto* file = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
  file->insert(file->end(), data, data + length);
}

// Output goes to memory, so a flush has nothing to do.
void flushNothing(png_structp) {}

// `at` counts the bytes already handed to libpng.
struct MemoryInput {
  std::span<const std::uint8_t> file;
  std::size_t at = 0;
};

void takeBytes(png_structp png, png_bytep data, png_size_t length) {
  auto* input = static_cast<MemoryInput*>(png_get_io_ptr(png));
  // Compares what is left with the request, not at + length with the size, so a huge length cannot
  // wrap around; png_error jumps back to the setjmp of the running helper.
  if (input->file.size() - input->at < length) png_error(png, "file ends early");
  std::memcpy(data, input->file.data() + input->at, length);
  input->at += length;
}

bool writeFile(png_structp png, png_infop info, const movra::sample::Photograph& photo,
               std::vector<std::uint8_t>& file) {
  // libpng longjmps here on any error, so setjmp returns nonzero and the helper gives false.
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_write_fn(png, &file, appendBytes, flushNothing);
  png_set_IHDR(png, info, photo.width, photo.height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  // With all filters allowed, libpng chooses one per row.
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_ALL_FILTERS);
  // libpng picks Z_FILTERED for filtered rows unless told otherwise.
  png_set_compression_level(png, Z_DEFAULT_COMPRESSION);
  png_set_compression_strategy(png, Z_DEFAULT_STRATEGY);
  // A memory level of 8 and a 15-bit window are zlib's defaults; the 8192-byte buffer sets the
  // size of each IDAT chunk.
  png_set_compression_mem_level(png, 8);
  png_set_compression_window_bits(png, 15);
  png_set_compression_buffer_size(png, 8192);
  png_write_info(png, info);
  for (std::uint32_t y = 0; y < photo.height; ++y) {
    png_write_row(png, photo.rgb.data() + std::size_t{y} * photo.width * 3);
  }
  // nullptr writes no chunks after the image data.
  png_write_end(png, nullptr);
  return true;
}

bool readHeader(png_structp png, png_infop info, MemoryInput& input, std::uint32_t& width, std::uint32_t& height) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_read_fn(png, &input, takeBytes);
  png_read_info(png, info);
  // No transforms are asked for, so only 8-bit, non-interlaced RGB gives rows of width*3 bytes;
  // palette, alpha, grey, 16-bit or interlaced files are refused.
  if (png_get_color_type(png, info) != PNG_COLOR_TYPE_RGB || png_get_bit_depth(png, info) != 8 ||
      png_get_interlace_type(png, info) != PNG_INTERLACE_NONE) {
    return false;
  }
  width = png_get_image_width(png, info);
  height = png_get_image_height(png, info);
  return true;
}

// Each entry of rows points at one row of photo.rgb, so the image is decoded in place.
bool readRows(png_structp png, png_infop info, std::vector<png_bytep>& rows) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_read_image(png, rows.data());
  png_read_end(png, info);
  return true;
}

}  // namespace

std::string pngPeerName() { return "libpng"; }

bool peerEncodePng(const movra::sample::Photograph& photo, std::vector<std::uint8_t>& file) {
  // Cleared first because appendBytes only appends; after a failure the vector may hold part of a
  // file.
  file.clear();
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  const bool written = info != nullptr && writeFile(png, info, photo, file);
  // Frees both structures whether or not writing succeeded; info may be null here.
  png_destroy_write_struct(&png, &info);
  return written;
}

bool peerDecodePng(std::span<const std::uint8_t> file, movra::sample::Photograph& photo) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  MemoryInput input{file};
  bool read = info != nullptr && readHeader(png, info, input, photo.width, photo.height);
  if (read) {
    photo.rgb.resize(std::size_t{photo.width} * photo.height * 3);
    // Row y points y*width*3 bytes into photo.rgb: at width 1000, row 2 starts at byte 6000.
    std::vector<png_bytep> rows(photo.height);
    for (std::uint32_t y = 0; y < photo.height; ++y) rows[y] = photo.rgb.data() + std::size_t{y} * photo.width * 3;
    read = readRows(png, info, rows);
  }
  png_destroy_read_struct(&png, &info, nullptr);
  return read;
}

}  // namespace zet::bench
