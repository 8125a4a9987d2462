/*
 * Reads one netpbm picture (PBM, PGM or PPM in plain or raw form, or PAM) into an RgbPicture, and
 * writes an RGB or RGB-and-alpha PAM. NetpbmText is a cursor over the file's bytes. readHeader and
 * readPamHeader use it to fill a Layout and leave the cursor at the first sample. readNetpbm then
 * takes plain samples as text through the same cursor, and raw samples straight from the bytes at
 * the cursor's position. Every sample is scaled to 0..255.
 */
#include "tools/movra-still/netpbm_file.h"

#include <cctype>
#include <cstddef>
#include <optional>
#include <string_view>

#include "platform/file.h"
#include "zetutil/media/still/image_limits.h"
#include "zetutil/media/still/still_file.h"
#include "zetutil/media/still/still_status.h"

namespace zet::still_tool {

namespace {

class NetpbmText {
 public:
  // Keeps a reference to `bytes`, so the vector must outlive the cursor.
  explicit NetpbmText(const std::vector<std::uint8_t>& bytes) : bytes_(bytes) {}

  // The next decimal number, past blanks and comments.
  std::optional<std::uint32_t> number() {
    skipBlanks();
    std::uint64_t value = 0;
    const std::size_t start = at_;
    // The loop stops as soon as the value passes the 32-bit limit, so it cannot overflow 64 bits.
    // For example, "4294967296" reaches 4294967296 after ten digits and is then refused.
    while (at_ < bytes_.size() && std::isdigit(bytes_[at_]) && value <= 0xFFFFFFFFu) {
      value = value * 10 + (bytes_[at_++] - '0');
    }
    if (at_ == start || value > 0xFFFFFFFFu) return std::nullopt;
    return static_cast<std::uint32_t>(value);
  }
  // A plain PBM's next pixel: a single 0 or 1, with or without blanks.
  std::optional<std::uint32_t> bit() {
    skipBlanks();
    // Plain PBM pixels need no separators, so "0110" gives four pixels, one digit per call.
    if (at_ >= bytes_.size() || (bytes_[at_] != '0' && bytes_[at_] != '1')) return std::nullopt;
    return static_cast<std::uint32_t>(bytes_[at_++] - '0');
  }
  // The run of non-blank bytes as a view into the buffer, empty at the end of the data; a '#'
  // inside a word stays part of it.
  std::string_view word() {
    skipBlanks();
    const std::size_t start = at_;
    while (at_ < bytes_.size() && !std::isspace(bytes_[at_])) ++at_;
    return {reinterpret_cast<const char*>(bytes_.data()) + start, at_ - start};
  }
  void skipRestOfLine() {
    while (at_ < bytes_.size() && bytes_[at_] != '\n') ++at_;
  }
  // Raw data starts after the single blank that ends the header.
  void skipOneBlank() { ++at_; }
  std::size_t position() const { return at_; }
  // Guards against a cursor that skipOneBlank moved past the end, which would otherwise make the
  // subtraction wrap.
  std::size_t remaining() const { return at_ < bytes_.size() ? bytes_.size() - at_ : 0; }

 private:
  // A '#' skips to the newline, and the next pass consumes that newline as a blank.
  void skipBlanks() {
    while (at_ < bytes_.size()) {
      if (bytes_[at_] == '#') {
        skipRestOfLine();
      } else if (std::isspace(bytes_[at_])) {
        ++at_;
      } else {
        break;
      }
    }
  }

  const std::vector<std::uint8_t>& bytes_;
  std::size_t at_ = 0;
};

// The defaults, depth 1 and maxval 1, stay in force when a PAM header leaves out DEPTH or MAXVAL.
struct Layout {
  char kind = 0;  // '1'..'7'
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::uint32_t depth = 1;  // samples per pixel
  std::uint32_t maxval = 1;

  bool plain() const { return kind >= '1' && kind <= '3'; }
  bool bitmap() const { return kind == '1' || kind == '4'; }
};

// Reads KEY value pairs until ENDHDR. TUPLTYPE's value is skipped as the rest of its line, and any
// other unknown key is refused.
std::string readPamHeader(NetpbmText& text, Layout& layout) {
  for (;;) {
    const std::string_view key = text.word();
    if (key.empty()) return "PAM header without ENDHDR";
    if (key == "ENDHDR") break;
    if (key == "TUPLTYPE") {
      text.skipRestOfLine();
      continue;
    }
    const std::optional<std::uint32_t> value = text.number();
    if (!value) return "bad PAM header";
    if (key == "WIDTH") layout.width = *value;
    else if (key == "HEIGHT") layout.height = *value;
    else if (key == "DEPTH") layout.depth = *value;
    else if (key == "MAXVAL") layout.maxval = *value;
    else return "bad PAM header";
  }
  if (layout.depth < 1 || layout.depth > 4) return "PAM depth other than 1 to 4";
  // Moves to the newline after ENDHDR, then over it, so the cursor rests on the first raw byte.
  text.skipRestOfLine();
  text.skipOneBlank();
  return {};
}

std::string readHeader(NetpbmText& text, Layout& layout) {
  const std::string_view magic = text.word();
  // The magic must be exactly "P1" to "P7".
  if (magic.size() != 2 || magic[0] != 'P' || magic[1] < '1' || magic[1] > '7') return "not a netpbm file";
  layout.kind = magic[1];
  if (layout.kind == '7') {
    if (std::string reason = readPamHeader(text, layout); !reason.empty()) return reason;
  } else {
    const auto width = text.number();
    const auto height = text.number();
    // Bitmaps carry no maxval field; 1 stands in so the common range check passes.
    const auto maxval = layout.bitmap() ? std::optional<std::uint32_t>(1) : text.number();
    if (!width || !height || !maxval) return "bad netpbm header";
    layout.width = *width;
    layout.height = *height;
    layout.maxval = *maxval;
    layout.depth = layout.kind == '3' || layout.kind == '6' ? 3 : 1;
    // Raw formats have one separator byte before the data; plain formats keep reading through the
    // cursor, which skips blanks anyway.
    if (!layout.plain()) text.skipOneBlank();
  }
  // Keeping maxval at 1..255 means each raw sample is one byte; wider samples are refused here.
  if (layout.maxval < 1 || layout.maxval > 255) return "netpbm samples above 255";
  if (still::checkPictureSize(layout.width, layout.height) != still::kStillOk) return still::stillReason();
  return {};
}

}  // namespace

std::string readNetpbm(const char* name, RgbPicture& picture) {
  still::ByteBuffer bytes;
  if (still::readStillFile(name, bytes) != still::kStillOk) return still::stillReason();
  NetpbmText text(bytes);
  Layout layout;
  if (std::string reason = readHeader(text, layout); !reason.empty()) return reason;

  // Computed in size_t so that width times height cannot wrap in 32 bits.
  const std::size_t pixels = std::size_t{layout.width} * layout.height;
  // Bitmap rows are packed eight pixels to a byte and padded to a whole byte, so width 10 needs 2
  // bytes. Other raw rows take one byte per sample, with no padding.
  const std::size_t rawRowBytes = layout.bitmap() ? (layout.width + 7) / 8 : std::size_t{layout.width} * layout.depth;
  // Raw data is checked for length once here, so `sample` can index `raw` without bounds checks;
  // plain data is checked sample by sample through nullopt.
  if (!layout.plain() && text.remaining() < rawRowBytes * layout.height) return "truncated netpbm pixels";
  const std::uint8_t* raw = bytes.data() + text.position();
  // For plain formats `pixel` and `channel` are ignored and the next token is read, so calls must
  // come in pixel-then-channel order.
  auto sample = [&](std::size_t pixel, std::uint32_t channel) -> std::optional<std::uint32_t> {
    if (layout.kind == '1') return text.bit();
    if (layout.plain()) return text.number();
    if (layout.bitmap()) {
      const std::size_t row = pixel / layout.width, column = pixel % layout.width;
      // Most significant bit first. With width 10, pixel 13 is row 1, column 3: byte 1*2+0 = 2,
      // shifted right by 4.
      return raw[row * rawRowBytes + column / 8] >> (7 - column % 8) & 1u;
    }
    return raw[pixel * layout.depth + channel];
  };

  // Three bytes per pixel, whatever the file's depth.
  picture = {layout.width, layout.height, std::vector<std::uint8_t>(pixels * 3)};
  // Depth 3 or 4 is colour; depth 1 or 2 is grey, with the second channel of depth 2 taken as
  // alpha.
  const std::uint32_t colourChannels = layout.depth >= 3 ? 3 : 1;
  for (std::size_t pixel = 0; pixel < pixels; ++pixel) {
    std::uint8_t* out = &picture.rgb[3 * pixel];
    for (std::uint32_t channel = 0; channel < layout.depth; ++channel) {
      const std::optional<std::uint32_t> value = sample(pixel, channel);
      // Alpha samples are still read and range-checked, which keeps a plain file's cursor in step.
      if (!value || *value > layout.maxval) return "bad netpbm sample";
      if (channel >= colourChannels) continue;  // alpha
      // In a bitmap, 1 means black. Otherwise this rounds v*255/maxval: with maxval 15 and v 7,
      // (3570+15)/30 = 119.
      const std::uint32_t level = layout.bitmap() ? (*value ? 0 : 255) : (*value * 510 + layout.maxval) / (2 * layout.maxval);
      if (colourChannels == 1) {
        out[0] = out[1] = out[2] = static_cast<std::uint8_t>(level);
      } else {
        out[channel] = static_cast<std::uint8_t>(level);
      }
    }
  }
  return {};
}

bool writePam(const char* name, const RgbPicture& picture, const std::vector<std::uint8_t>* alpha) {
  std::string bytes = "P7\nWIDTH " + std::to_string(picture.width) + "\nHEIGHT " + std::to_string(picture.height) +
                      "\nDEPTH " + (alpha ? "4" : "3") + "\nMAXVAL 255\nTUPLTYPE " + (alpha ? "RGB_ALPHA" : "RGB") +
                      "\nENDHDR\n";
  const std::size_t pixels = std::size_t{picture.width} * picture.height;
  bytes.reserve(bytes.size() + pixels * (alpha ? 4 : 3));
  for (std::size_t pixel = 0; pixel < pixels; ++pixel) {
    bytes.append(reinterpret_cast<const char*>(&picture.rgb[3 * pixel]), 3);
    // `alpha` must hold at least one byte per pixel, since it is indexed by pixel.
    if (alpha) bytes.push_back(static_cast<char>((*alpha)[pixel]));
  }
  // False comes straight from the platform's file replacement.
  return platform::replaceFileContents(name, bytes);
}

}  // namespace zet::still_tool
