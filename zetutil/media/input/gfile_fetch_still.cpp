// Still images: read whole by the still-image module, alpha composed into
// 32-bit pixels when the caller asked for it.
#include "zetutil/media/input/gfile_fault_report.h"
#include "zetutil/media/input/gfile_fetch.h"
#include "zetutil/media/still/still_file.h"
#include "zetutil/media/still/still_status.h"

namespace zet {
namespace {

void copyColourTable(const still::ImageDescriptor& image, std::uint8_t* palette) {
  for (std::size_t i = 0; i < image.colours.size(); ++i) {
    palette[i * 3] = image.colours[i].red;
    palette[i * 3 + 1] = image.colours[i].green;
    palette[i * 3 + 2] = image.colours[i].blue;
  }
}

// Each pixel becomes (alpha << 24) + its 24-bit colour, top row first.
void composeAlpha(GFileState& state) {
  const still::ImageDescriptor& image = state.stillImage;
  const std::uint32_t width = image.width();
  const std::uint32_t height = image.height();
  state.frameBuffer.assign(std::size_t{width} * height * 4, 0);
  std::uint8_t* out = state.frameBuffer.data();
  for (std::uint32_t y = 0; y < height; ++y) {
    const std::uint8_t* alphaRow = state.stillAlpha.row(y);
    for (std::uint32_t x = 0; x < width; ++x, out += 4) {
      const still::ColourEntry colour = still::colourAt(image, x, y);
      out[0] = colour.blue;
      out[1] = colour.green;
      out[2] = colour.red;
      out[3] = alphaRow[x];
    }
  }
}

}  // namespace

bool fetchStillFrame(GFileState& state) {
  GFile& head = state.head;
  const bool rla = head.type == kTypeRla;
  // RLA pictures carry their alpha in the pixels; the other formats give it
  // as a picture of its own.
  const bool separateAlpha = head.want_alpha && head.has_alpha && !rla;
  int result = still::kStillOk;
  const bool fault = faulted([&] {
    probeFetchFault(1);
    result = still::readStillFile(state.acceptedName.c_str(), state.stillFile);
    if (result == still::kStillOk) {
      result = state.stillFormat->read(state.stillFile, state.stillImage, separateAlpha ? &state.stillAlpha : nullptr);
    }
  });
  state.stillFile.clear();
  if (fault) {
    reportFault(state.request, rla ? rlaReadFault : stillReadFault);
    // An RLA picture is used as far as the reader got; other pictures are
    // replaced by the frame delivered last.
    if (!rla || state.stillImage.pixels.empty()) {
      state.repeatDelivered = true;
      return false;
    }
  } else if (result != still::kStillOk) {
    if (result == still::kStillNoMemory) reportStatus(state.request, 2, "Out of memory");
    state.repeatDelivered = true;
    return false;
  }
  head.frame_bytes = static_cast<std::uint32_t>(head.file_size / head.source_frames);
  const still::ImageDescriptor& image = state.stillImage;
  if (separateAlpha && state.stillAlpha.width() == image.width() && state.stillAlpha.height() == image.height()) {
    composeAlpha(state);
    state.fetched = FrameView{state.frameBuffer.data(), static_cast<std::ptrdiff_t>(image.width()) * 4,
                              image.width(), image.height(), 32, nullptr};
    return false;
  }
  const bool indexed = image.bits() <= 8;
  if (indexed) copyColourTable(image, head.source_palette);
  state.fetched = FrameView{image.row(0), -static_cast<std::ptrdiff_t>(image.pitch), image.width(), image.height(),
                            image.bits(), indexed ? head.source_palette : nullptr};
  return indexed;
}

}  // namespace zet
