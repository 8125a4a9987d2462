#include "zetutil/media/avi/avi_motion_jpeg.h"

#include <algorithm>

#include "zetutil/media/still/byte_view.h"
#include "zetutil/media/still/jpeg.h"
#include "zetutil/media/still/jpeg_marker_codes.h"
#include "zetutil/media/still/still_status.h"

namespace zet::avi {

namespace {

using still::ByteView;

bool isRestartMarker(std::uint8_t code) { return code >= 0xD0 && code <= 0xD7; }

// Past the entropy-coded data that starts at `at`: the next 0xFF that is
// neither a stuffed zero nor a restart marker.
std::size_t skipEntropyData(ByteView view, std::size_t at) {
  while (view.holds(at, 2)) {
    if (view.u8(at) == 0xFF && view.u8(at + 1) != 0 && !isRestartMarker(view.u8(at + 1))) return at;
    ++at;
  }
  return view.size();
}

// Copies each row of `field` to every second row of `picture` from `firstRow`.
void weaveField(const still::ImageDescriptor& field, still::ImageDescriptor& picture, std::uint32_t firstRow) {
  const std::size_t rowBytes = std::min(field.pitch, picture.pitch);
  for (std::uint32_t y = 0; y < field.height(); ++y) std::copy_n(field.row(y), rowBytes, picture.row(2 * y + firstRow));
}

}  // namespace

std::size_t firstJpegImageBytes(std::span<const std::uint8_t> chunk) {
  const ByteView view{chunk};
  if (!view.holds(0, 2) || view.u8(0) != 0xFF || view.u8(1) != still::kJpegSoi) return chunk.size();
  std::size_t at = 2;
  while (view.holds(at, 2)) {
    if (view.u8(at) != 0xFF) return chunk.size();
    const std::uint8_t code = view.u8(at + 1);
    if (code == 0xFF) {  // fill byte before a marker
      ++at;
    } else if (code == still::kJpegEoi) {
      return at + 2;
    } else if (isRestartMarker(code) || code == 0x01) {
      at += 2;
    } else {
      if (!view.holds(at + 2, 2)) return chunk.size();
      at += 2 + std::size_t{view.be16(at + 2)};
      if (code == still::kJpegSos) at = skipEntropyData(view, at);
    }
  }
  return chunk.size();
}

int decodeMotionJpeg(std::span<const std::uint8_t> chunk, still::ImageDescriptor& picture,
                     still::ImageDescriptor& field) {
  const std::size_t firstBytes = firstJpegImageBytes(chunk);
  // A second field starts at the next marker; padding may come between.
  std::size_t second = firstBytes;
  while (second < chunk.size() && chunk[second] != 0xFF) ++second;
  const bool twoFields = second + 1 < chunk.size() && chunk[second + 1] == still::kJpegSoi;
  if (!twoFields) return still::readJpeg(chunk, picture, nullptr);

  if (const int result = still::readJpeg(chunk.first(firstBytes), field, nullptr); result != still::kStillOk) {
    return result;
  }
  if (const int result = still::createImage(picture, field.width(), field.height() * 2, field.bits());
      result != still::kStillOk) {
    return result;
  }
  picture.colours = field.colours;
  picture.coloursInUse = field.coloursInUse;
  weaveField(field, picture, 0);
  const std::uint32_t firstFieldRows = field.height();
  // A second field that does not decode to the first one's shape is
  // replaced by the first field's rows.
  if (still::readJpeg(chunk.subspan(second), field, nullptr) == still::kStillOk && field.width() == picture.width() &&
      field.height() == firstFieldRows && field.bits() == picture.bits()) {
    weaveField(field, picture, 1);
    return still::kStillOk;
  }
  for (std::uint32_t y = 0; y < firstFieldRows; ++y) {
    std::copy_n(picture.row(2 * y), picture.pitch, picture.row(2 * y + 1));
  }
  return still::kStillOk;
}

}  // namespace zet::avi
