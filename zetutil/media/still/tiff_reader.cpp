#include <vector>

#include "zetutil/media/still/still_status.h"
#include "zetutil/media/still/tiff.h"
#include "zetutil/media/still/tiff_block_decoder.h"
#include "zetutil/media/still/tiff_directory.h"
#include "zetutil/media/still/tiff_format.h"

namespace zet::still {

namespace {

// round(v × 255 / max) for a sample of `bits` bits.
std::uint8_t to8Bits(std::uint32_t value, std::uint32_t bits) {
  const std::uint32_t max = (1u << bits) - 1;
  return static_cast<std::uint8_t>((value * 255 + max / 2) / max);
}

ColourEntry colourMapEntry(const TiffBytes& file, const TiffDirectory& d, std::uint32_t index) {
  const std::size_t entries = std::size_t{1} << d.bitsPerSample;
  auto channel = [&](std::size_t table) { return to8Bits(file.u16(d.colourMapAt + 2 * (table * entries + index)), 16); };
  return {channel(2), channel(1), channel(0), 0};
}

// Palette pictures of 8 bits or fewer through their colour map; grey
// pictures get the levels of their sample size (or the 256 levels their
// samples are scaled to), darkest first unless white is zero.
void fillColourTable(const TiffBytes& file, const TiffDirectory& d, ImageDescriptor& image) {
  const std::uint32_t entries = d.bitsPerSample <= 8 ? 1u << d.bitsPerSample : 256u;
  for (std::uint32_t i = 0; i < entries; ++i) {
    if (d.photometric == tiff::kPalette) {
      image.colours[i] = colourMapEntry(file, d, i);
      continue;
    }
    std::uint8_t level = d.bitsPerSample <= 8 ? to8Bits(i, d.bitsPerSample) : static_cast<std::uint8_t>(i);
    if (d.photometric == tiff::kWhiteIsZero) level = static_cast<std::uint8_t>(255 - level);
    image.colours[i] = {level, level, level, 0};
  }
  image.coloursInUse = entries;
}

// Puts the samples of decoded rows into the picture and its alpha.
class SamplePlacer {
 public:
  SamplePlacer(const TiffBytes& file, const TiffDirectory& d, ImageDescriptor& image, ImageDescriptor* alpha)
      : file_(file), d_(d), image_(image), alpha_(alpha) {
    const std::uint32_t values = 1u << d.bitsPerSample;
    scaled_.resize(values);
    for (std::uint32_t v = 0; v < values; ++v) scaled_[v] = to8Bits(v, d.bitsPerSample);
    if (d.photometric == tiff::kPalette && d.bitsPerSample > 8) {
      colours_.resize(values);
      for (std::uint32_t v = 0; v < values; ++v) colours_[v] = colourMapEntry(file, d, v);
    }
  }

  // Places the block's rows at (x0, y0), for one plane or all samples.
  void placeRows(const std::vector<std::uint8_t>& rows, std::uint32_t rowCount, std::uint32_t x0, std::uint32_t y0,
                 std::uint32_t plane) {
    const std::size_t rowBytes = d_.blockRowBytes();
    const std::uint32_t samples = d_.samplesPerBlockPixel();
    const std::uint32_t columns = std::min(d_.blockWidth, d_.width - x0);
    for (std::uint32_t r = 0; r < rowCount && y0 + r < d_.height; ++r) {
      const std::uint8_t* row = rows.data() + r * rowBytes;
      for (std::uint32_t x = 0; x < columns; ++x) {
        for (std::uint32_t s = 0; s < samples; ++s) {
          place(x0 + x, y0 + r, d_.planar ? plane : s, sampleAt(row, std::size_t{x} * samples + s));
        }
      }
    }
  }

 private:
  std::uint32_t sampleAt(const std::uint8_t* row, std::size_t index) const {
    const std::uint32_t bits = d_.bitsPerSample;
    if (bits == 8) return row[index];
    if (bits == 16) {
      return file_.bigEndian ? std::uint32_t{row[2 * index]} << 8 | row[2 * index + 1]
                             : std::uint32_t{row[2 * index + 1]} << 8 | row[2 * index];
    }
    // Other sizes are packed from the high bit down across bytes; the spare
    // bytes after the rows make the three-byte window safe.
    const std::size_t bit = index * bits;
    const std::uint8_t* p = row + bit / 8;
    const std::uint32_t window = std::uint32_t{p[0]} << 16 | std::uint32_t{p[1]} << 8 | p[2];
    return window >> (24 - bits - bit % 8) & ((1u << bits) - 1);
  }

  void place(std::uint32_t x, std::uint32_t y, std::uint32_t sample, std::uint32_t value) {
    if (static_cast<int>(sample) == d_.alphaSample) {
      if (alpha_ != nullptr) alpha_->row(y)[x] = scaled_[value];
      return;
    }
    if (sample >= d_.colourSamples) return;  // extra samples that are not alpha
    if (d_.photometric == tiff::kRgb) {
      image_.row(y)[3 * std::size_t{x} + 2 - sample] = scaled_[value];
    } else if (!colours_.empty()) {
      const ColourEntry& colour = colours_[value];
      std::uint8_t* pixel = image_.row(y) + 3 * std::size_t{x};
      pixel[0] = colour.blue;
      pixel[1] = colour.green;
      pixel[2] = colour.red;
    } else {
      // Grey samples above 8 bits index the 256 levels they scale to.
      setIndexAt(image_, x, y, static_cast<std::uint8_t>(d_.bitsPerSample > 8 ? scaled_[value] : value));
    }
  }

  const TiffBytes& file_;
  const TiffDirectory& d_;
  ImageDescriptor& image_;
  ImageDescriptor* alpha_;
  std::vector<std::uint8_t> scaled_;     // each sample value as 8 bits
  std::vector<ColourEntry> colours_;     // palette pictures above 8 bits
};

int parseFile(std::span<const std::uint8_t> file, TiffBytes& bytes, TiffDirectory& directory) {
  if (const int result = tiffByteOrder(file, bytes); result != kStillOk) return result;
  return parseTiffDirectory(bytes, directory);
}

int decodeBlocks(const TiffBytes& file, const TiffDirectory& d, SamplePlacer& placer) {
  const std::size_t perPlane = std::size_t{d.blocksAcross} * d.blocksDown;
  std::vector<std::uint8_t> rows;
  for (std::size_t block = 0; block < d.blockOffsets.size(); ++block) {
    const std::size_t offset = d.blockOffsets[block];
    if (offset > file.view.size()) return stillFail(kStillBadFile, "TIFF strip or tile past the file's end");
    // A byte count that runs past the file's end is cut there; the data is
    // then checked by its coding.
    const std::size_t bytes = std::min<std::size_t>(d.blockBytes[block], file.view.size() - offset);
    const std::uint32_t plane = static_cast<std::uint32_t>(block / perPlane);
    const std::uint32_t x0 = static_cast<std::uint32_t>(block % perPlane % d.blocksAcross) * d.blockWidth;
    const std::uint32_t y0 = static_cast<std::uint32_t>(block % perPlane / d.blocksAcross) * d.blockHeight;
    // A tile is stored whole; the last strip only down to the picture's end.
    const std::uint32_t rowCount = d.tiled ? d.blockHeight : std::min(d.blockHeight, d.height - y0);
    if (const int result = decodeTiffBlock(d, file.bigEndian, file.view.bytes.subspan(offset, bytes), rowCount, rows);
        result != kStillOk) {
      return result;
    }
    placer.placeRows(rows, rowCount, x0, y0, plane);
  }
  return kStillOk;
}

}  // namespace

int probeTiff(std::span<const std::uint8_t> file, StillProbe& probe) {
  TiffBytes bytes;
  TiffDirectory directory;
  if (const int result = parseFile(file, bytes, directory); result != kStillOk) return result;
  probe = {directory.width, directory.height, directory.deliveredBits(), directory.alphaSample >= 0};
  return kStillOk;
}

int readTiff(std::span<const std::uint8_t> file, ImageDescriptor& image, ImageDescriptor* alpha) {
  TiffBytes bytes;
  TiffDirectory d;
  if (const int result = parseFile(file, bytes, d); result != kStillOk) return result;
  if (const int result = createImage(image, d.width, d.height, d.deliveredBits()); result != kStillOk) return result;
  if (d.alphaSample < 0) {
    alpha = nullptr;
  } else if (alpha != nullptr) {
    if (const int result = createAlphaImage(*alpha, d.width, d.height); result != kStillOk) return result;
  }
  if (d.deliveredBits() <= 8) fillColourTable(bytes, d, image);
  SamplePlacer placer(bytes, d, image, alpha);
  return decodeBlocks(bytes, d, placer);
}

}  // namespace zet::still
