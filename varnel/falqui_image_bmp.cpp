// Bitmap file reading and writing of FalquiImageClass. Every header value is
// checked against the bounds below and against the file's size before it
// sizes or indexes anything.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "varnel/falqui_image.h"
#include "varnel/file_bytes.h"
#include "platform/file.h"

namespace varnel {

namespace {

// Both headers are read as one block at offset 0.
constexpr std::uint32_t kHeadersBytes = kFileHeaderBytes + kInfoHeaderBytes;

std::uint16_t read16(const unsigned char* bytes) {
  // Bitmap fields are little-endian: the low byte comes first.
  return static_cast<std::uint16_t>(bytes[0] | (bytes[1] << 8));
}

std::uint32_t read32(const unsigned char* bytes) {
  return static_cast<std::uint32_t>(bytes[0]) | (static_cast<std::uint32_t>(bytes[1]) << 8) |
         (static_cast<std::uint32_t>(bytes[2]) << 16) | (static_cast<std::uint32_t>(bytes[3]) << 24);
}

void put16(std::string& out, std::uint16_t value) {
  out += static_cast<char>(value & 0xFF);
  out += static_cast<char>(value >> 8);
}

void put32(std::string& out, std::uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8) out += static_cast<char>((value >> shift) & 0xFF);
}

std::uint32_t paddedRowBytes(std::int32_t width, std::uint16_t bitCount) {
  const std::uint32_t bytes = static_cast<std::uint32_t>(width) * (bitCount / 8u);
  // Rows are padded up to a multiple of 4 bytes. Example: width 5 gives 5 bytes padded to 8 at 8
  // bits, and 15 bytes padded to 16 at 24 bits.
  return (bytes + 3u) & ~3u;
}

struct OpenedFile {
  // The destructor closes the handle on every return path of LoadBMP. Copying is deleted, so two
  // objects never close the same handle.
  explicit OpenedFile(const std::string& path) : handle(platform::openFile(path.c_str(), {})) {}
  ~OpenedFile() {
    if (handle != platform::kInvalidFile) platform::closeFile(handle);
  }
  OpenedFile(const OpenedFile&) = delete;
  OpenedFile& operator=(const OpenedFile&) = delete;

  bool readAt(std::uint64_t position, void* destination, std::size_t count) const {
    // Succeeds only when the seek works and the full count arrives; a short read counts as a
    // failure.
    return platform::seekFile(handle, position) &&
           platform::readFile(handle, destination, count) == static_cast<std::int64_t>(count);
  }

  platform::FileHandle handle;
};

}  // namespace

Status FalquiImageClass::LoadBMP(const std::string& sLoadPath) {
  // An empty argument reuses loadPath_. loadPath_ is updated even when the load then fails.
  const std::string path = sLoadPath.empty() ? loadPath_ : sLoadPath;
  loadPath_ = path;
  const std::string quoted = "\"" + path + "\"";
  // A missing path or a non-regular file such as a directory is reported as not existing, before
  // any open is tried.
  if (!platform::isRegularFile(path.c_str())) return Status::failure(quoted + " does not exist.");
  OpenedFile file(path);
  const std::optional<std::uint64_t> fileBytes =
      file.handle == platform::kInvalidFile ? std::nullopt : platform::fileSize(file.handle);
  if (!fileBytes) return Status::failure(quoted + " cannot be read.");

  unsigned char headers[kHeadersBytes];
  // The file's size is checked before reading, so a short file gives the "too short" message
  // rather than a read error.
  if (*fileBytes < kHeadersBytes || !file.readAt(0, headers, kHeadersBytes)) {
    return Status::failure(quoted + " is not a bitmap file: it is too short.");
  }
  BitmapFileHeader fileHeader;
  fileHeader.Type = {static_cast<char>(headers[0]), static_cast<char>(headers[1])};
  fileHeader.FileSize = read32(headers + 2);
  fileHeader.Reserved1 = read16(headers + 6);
  fileHeader.Reserved2 = read16(headers + 8);
  fileHeader.PixelDataOffset = read32(headers + 10);
  const unsigned char* info = headers + kFileHeaderBytes;
  BitmapInfoHeader infoHeader;
  infoHeader.HeaderSize = read32(info);
  infoHeader.Width = static_cast<std::int32_t>(read32(info + 4));
  infoHeader.Height = static_cast<std::int32_t>(read32(info + 8));
  infoHeader.Planes = read16(info + 12);
  infoHeader.BitCount = read16(info + 14);
  infoHeader.Compression = read32(info + 16);
  infoHeader.ImageSize = read32(info + 20);
  infoHeader.XPelsPerMeter = static_cast<std::int32_t>(read32(info + 24));
  infoHeader.YPelsPerMeter = static_cast<std::int32_t>(read32(info + 28));
  infoHeader.ColorsUsed = read32(info + 32);
  infoHeader.ColorsImportant = read32(info + 36);

  // Every header check comes before any buffer is sized from the header's values.
  if (fileHeader.Type[0] != 'B' || fileHeader.Type[1] != 'M' || infoHeader.HeaderSize != kInfoHeaderBytes) {
    return Status::failure(quoted + " is not a bitmap file with the usual 40-byte header.");
  }
  if (infoHeader.BitCount != 8 && infoHeader.BitCount != 24) {
    return Status::failure(quoted + " has " + std::to_string(infoHeader.BitCount) +
                           " bits per pixel; only 8-bit and 24-bit bitmaps can be read.");
  }
  if (infoHeader.Compression != 0) return Status::failure(quoted + " is compressed; only plain bitmaps can be read.");
  // Width and Height are signed, so a negative height (a top-down bitmap) fails the lower bound.
  if (infoHeader.Width < 1 || infoHeader.Width > kMaxImageDimension || infoHeader.Height < 1 ||
      infoHeader.Height > kMaxImageDimension) {
    return Status::failure(quoted + " has a size of " + std::to_string(infoHeader.Width) + " x " +
                           std::to_string(infoHeader.Height) +
                           "; bitmaps are read bottom-up with sides of 1 to 16384 pixels.");
  }
  // This keeps the palette gap computed below from wrapping around as an unsigned subtraction.
  if (fileHeader.PixelDataOffset < kHeadersBytes) {
    return Status::failure(quoted + " puts its pixels inside its headers.");
  }

  // A 24-bit file gets one placeholder entry, as in Initialise, so palette_.front() stays valid
  // after the load.
  Palette palette(infoHeader.BitCount == 8 ? kPaletteSize : 1);
  std::int16_t paletteCount = 0;
  if (infoHeader.BitCount == 8) {
    // The palette fills the gap between the headers and the pixels, 4 bytes an entry.
    const double entries = std::nearbyint((fileHeader.PixelDataOffset - kHeadersBytes) / 4.0);
    // This bound lets the count fit std::int16_t and keeps it within the 256-entry palette vector.
    if (entries > kPaletteSize) {
      return Status::failure(quoted + " claims a palette of more than 256 entries.");
    }
    paletteCount = static_cast<std::int16_t>(entries);
    std::vector<unsigned char> entryBytes(static_cast<std::size_t>(paletteCount) * 4);
    if (!file.readAt(kHeadersBytes, entryBytes.data(), entryBytes.size())) {
      return Status::failure(quoted + " is truncated inside its palette.");
    }
    for (std::size_t i = 0; i < static_cast<std::size_t>(paletteCount); ++i) {
      palette[i] = PaletteEntry{entryBytes[4 * i], entryBytes[4 * i + 1], entryBytes[4 * i + 2]};
    }
  }

  const std::uint32_t rowBytes = paddedRowBytes(infoHeader.Width, infoHeader.BitCount);
  const std::uint64_t pixelBytes = static_cast<std::uint64_t>(rowBytes) * static_cast<std::uint64_t>(infoHeader.Height);
  // PixelDataOffset is widened to 64 bits by the addition, so the sum cannot wrap. Example: 5 x 3
  // at 8 bits needs 3 rows of 8 bytes, so 24 bytes must fit before the end of the file.
  if (fileHeader.PixelDataOffset + pixelBytes > *fileBytes) {
    return Status::failure(quoted + " is truncated: its pixel rows end after the end of the file.");
  }
  // The check above bounds this buffer by the file's own size.
  std::vector<unsigned char> rows(static_cast<std::size_t>(pixelBytes));
  if (!file.readAt(fileHeader.PixelDataOffset, rows.data(), rows.size())) {
    return Status::failure(quoted + " cannot be read.");
  }

  const auto width = static_cast<std::size_t>(infoHeader.Width);
  const auto height = static_cast<std::size_t>(infoHeader.Height);
  std::vector<ImageColor> pixels(width * height);
  for (std::size_t row = 0; row < height; ++row) {
    // Rows are stored from the bottom of the picture up.
    const unsigned char* source = rows.data() + row * rowBytes;
    // The first stored row becomes the bottom row, height - 1, of the top-down grid.
    ImageColor* destination = pixels.data() + (height - 1 - row) * width;
    for (std::size_t x = 0; x < width; ++x) {
      if (infoHeader.BitCount == 8) {
        // A byte is 0 to 255 and the palette vector has 256 entries, so the lookup stays in range
        // even for indexes past paletteCount; those slots keep their default entries.
        const PaletteEntry& entry = palette[source[x]];
        destination[x] = ImageColor{entry.Blue, entry.Green, entry.Red, source[x]};
      } else {
        // Stored channel order is blue, green, red; Index -1 marks the pixel as having no palette
        // index.
        destination[x] = ImageColor{source[3 * x], source[3 * x + 1], source[3 * x + 2], -1};
      }
    }
  }

  // State is committed only after every check and read has succeeded, so a failure leaves the
  // image as it was, apart from loadPath_.
  fileHeader_ = fileHeader;
  infoHeader_ = infoHeader;
  palette_ = std::move(palette);
  paletteCount_ = paletteCount;
  pixels_ = std::move(pixels);
  const PaletteEntry& first = palette_.front();
  // Background and transparency are reset to palette entry 0 with Index 0.
  backgroundColor_ = ImageColor{first.Blue, first.Green, first.Red, 0};
  transparentColor_ = backgroundColor_;
  pixelsChanged();
  return Status::success();
}

Status FalquiImageClass::SaveBMP(const std::string& sSavePath) {
  // A non-empty argument becomes the new savePath_, even when writing then fails.
  if (!sSavePath.empty()) savePath_ = sSavePath;
  if (savePath_.empty()) return Status::failure("No file name was given for the bitmap.");
  const std::string quoted = "\"" + savePath_ + "\"";
  const bool indexed = bitCount() == 8;
  // This refusal comes before any header field is changed, so a failed attempt leaves the headers
  // as they were.
  if (indexed && std::any_of(pixels_.begin(), pixels_.end(),
                             [](const ImageColor& pixel) { return pixel.Index < 0 || pixel.Index > 255; })) {
    return Status::failure(quoted + " cannot be written as an 8-bit bitmap: some pixels have no palette index.");
  }

  const std::uint32_t rowBytes = paddedRowBytes(width(), bitCount());
  // Room is always made for all 256 palette entries, whatever paletteCount_ is, to match the full
  // palette written below.
  fileHeader_.PixelDataOffset = kHeadersBytes + (indexed ? 4u * kPaletteSize : 0u);
  infoHeader_.ImageSize = rowBytes * static_cast<std::uint32_t>(height());
  // Example: 5 x 3 at 8 bits gives rowBytes 8 and ImageSize 24, so FileSize is both headers plus
  // 1024 palette bytes plus 24.
  fileHeader_.FileSize = fileHeader_.PixelDataOffset + infoHeader_.ImageSize;

  std::string out;
  out.reserve(fileHeader_.FileSize);
  out += fileHeader_.Type[0];
  out += fileHeader_.Type[1];
  put32(out, fileHeader_.FileSize);
  put16(out, fileHeader_.Reserved1);
  put16(out, fileHeader_.Reserved2);
  put32(out, fileHeader_.PixelDataOffset);
  // The header size is written as the constant, not taken from infoHeader_.HeaderSize.
  put32(out, kInfoHeaderBytes);
  put32(out, static_cast<std::uint32_t>(infoHeader_.Width));
  put32(out, static_cast<std::uint32_t>(infoHeader_.Height));
  put16(out, infoHeader_.Planes);
  put16(out, infoHeader_.BitCount);
  put32(out, infoHeader_.Compression);
  put32(out, infoHeader_.ImageSize);
  put32(out, static_cast<std::uint32_t>(infoHeader_.XPelsPerMeter));
  put32(out, static_cast<std::uint32_t>(infoHeader_.YPelsPerMeter));
  put32(out, infoHeader_.ColorsUsed);
  put32(out, infoHeader_.ColorsImportant);
  if (indexed) {
    for (int i = 0; i < kPaletteSize; ++i) {
      const PaletteEntry& entry = palette_[static_cast<std::size_t>(i)];
      out += static_cast<char>(entry.Blue);
      out += static_cast<char>(entry.Green);
      out += static_cast<char>(entry.Red);
      // Each palette entry ends with a zero fourth byte.
      out += '\0';
    }
  }
  const std::uint32_t usedRowBytes = static_cast<std::uint32_t>(width()) * (indexed ? 1u : 3u);
  // Rows are written from the bottom of the picture up, the reverse of the in-memory order.
  for (std::int32_t y = height() - 1; y >= 0; --y) {
    for (std::int32_t x = 0; x < width(); ++x) {
      const ImageColor& pixel = pixels_[offsetOf(x, y)];
      if (indexed) {
        out += static_cast<char>(pixel.Index);
      } else {
        out += static_cast<char>(pixel.Blue);
        out += static_cast<char>(pixel.Green);
        out += static_cast<char>(pixel.Red);
      }
    }
    // The padding bytes are zero, which brings each row to rowBytes.
    out.append(rowBytes - usedRowBytes, '\0');
  }
  // The whole file is built in memory first and then handed to replaceFile in one call.
  return replaceFile(savePath_, out);
}

}  // namespace varnel
