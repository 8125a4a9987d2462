// libjpeg-turbo through its C interface, reading and writing memory. Its
// errors return through longjmp, so every function that calls setjmp keeps
// only trivial objects: the buffers are the callers'.
#include <cstdio>  // jpeglib.h needs FILE and size_t first

#include <jpeglib.h>

#include <csetjmp>
#include <cstdlib>

#include "bench/peer_jpeg.h"

namespace zet::bench {
namespace {

// `manager` must stay the first member: libjpeg's err points at it, and jumpOut casts that pointer
// back to the whole ErrorManager.
struct ErrorManager {
  jpeg_error_mgr manager;
  std::jmp_buf jump;
};

// Takes the place of error_exit, which by default ends the process, and jumps back to the setjmp
// of whichever helper is running.
[[noreturn]] void jumpOut(j_common_ptr info) { std::longjmp(reinterpret_cast<ErrorManager*>(info->err)->jump, 1); }

// The library allocates the memory destination; `bytes` takes it over.
bool compress(jpeg_compress_struct& info, ErrorManager& errors, const movra::sample::Photograph& photo, int quality,
              unsigned char** bytes, unsigned long* size) {
  // setjmp gives 0 on the way in and 1 when jumpOut lands here, so any library error ends in
  // false.
  if (setjmp(errors.jump)) return false;
  jpeg_create_compress(&info);
  // The library allocates and grows this buffer; the caller frees it with std::free.
  jpeg_mem_dest(&info, bytes, size);
  info.image_width = photo.width;
  info.image_height = photo.height;
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  jpeg_set_defaults(&info);  // 2x2 luma sampling, standard Huffman tables, no optimisation
  // Quality comes after the defaults, which would reset the tables; TRUE keeps every table entry
  // within baseline's 8-bit range.
  jpeg_set_quality(&info, quality, TRUE);
  info.dct_method = JDCT_ISLOW;
  info.optimize_coding = FALSE;
  jpeg_start_compress(&info, TRUE);
  while (info.next_scanline < info.image_height) {
    // Row y starts y*width*3 bytes in: at width 600, row 2 starts at byte 3600.
    JSAMPROW row = const_cast<JSAMPROW>(photo.rgb.data() + std::size_t{info.next_scanline} * photo.width * 3);
    jpeg_write_scanlines(&info, &row, 1);
  }
  jpeg_finish_compress(&info);
  return true;
}

// Reads the header and sets the output options, which must come before jpeg_start_decompress; true
// only when three components come out.
bool readHeader(jpeg_decompress_struct& info, ErrorManager& errors, std::span<const std::uint8_t> file) {
  if (setjmp(errors.jump)) return false;
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, file.data(), static_cast<unsigned long>(file.size()));
  jpeg_read_header(&info, TRUE);
  info.out_color_space = JCS_RGB;
  info.dct_method = JDCT_ISLOW;
  info.do_fancy_upsampling = TRUE;
  jpeg_start_decompress(&info);
  return info.output_components == 3;
}

bool readRows(jpeg_decompress_struct& info, ErrorManager& errors, movra::sample::Photograph& photo) {
  if (setjmp(errors.jump)) return false;
  while (info.output_scanline < info.output_height) {
    JSAMPROW row = photo.rgb.data() + std::size_t{info.output_scanline} * photo.width * 3;
    jpeg_read_scanlines(&info, &row, 1);
  }
  jpeg_finish_decompress(&info);
  return true;
}

}  // namespace

std::string jpegPeerName() { return "libjpeg-turbo"; }

// The struct is destroyed whether or not compress succeeded; `file` is written only on success and
// otherwise left as it was.
bool peerEncodeJpeg(const movra::sample::Photograph& photo, int quality, std::vector<std::uint8_t>& file) {
  jpeg_compress_struct info{};
  ErrorManager errors{};
  info.err = jpeg_std_error(&errors.manager);
  errors.manager.error_exit = jumpOut;
  unsigned char* bytes = nullptr;
  unsigned long size = 0;
  const bool written = compress(info, errors, photo, quality, &bytes, &size);
  jpeg_destroy_compress(&info);
  if (written) file.assign(bytes, bytes + size);
  std::free(bytes);
  return written;
}

bool peerDecodeJpeg(std::span<const std::uint8_t> file, movra::sample::Photograph& photo) {
  jpeg_decompress_struct info{};
  ErrorManager errors{};
  info.err = jpeg_std_error(&errors.manager);
  errors.manager.error_exit = jumpOut;
  // Output sizes are known only after decompression has started, so photo is sized here and rows
  // decode straight into photo.rgb.
  bool read = readHeader(info, errors, file);
  if (read) {
    photo.width = info.output_width;
    photo.height = info.output_height;
    photo.rgb.resize(std::size_t{photo.width} * photo.height * 3);
    read = readRows(info, errors, photo);
  }
  jpeg_destroy_decompress(&info);
  return read;
}

}  // namespace zet::bench
