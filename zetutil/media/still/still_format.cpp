#include "zetutil/media/still/still_format.h"

#include <array>

#include "zetutil/media/still/bmp.h"
#include "zetutil/media/still/gif.h"
#include "zetutil/media/still/jpeg.h"
#include "zetutil/media/still/pcx.h"
#include "zetutil/media/still/png.h"
#include "zetutil/media/still/rla.h"
#include "zetutil/media/still/still_status.h"
#include "zetutil/media/still/tga.h"
#include "zetutil/media/still/tiff.h"

namespace zet::still {

namespace {

// Media input's order: RLA, BMP, PCX, TGA, PNG, TIFF, JPEG, GIF. RLA is read
// only: its row has no writer. TGA has no signature; its probe takes only
// headers with a colour-map type of 0 or 1, which the second byte of the
// later formats' signatures never is.
constexpr std::array kFormats{
    StillFormat{"rla", probeRla, readRla, nullptr},
    StillFormat{"bmp", probeBmp, readBmp, writeBmp},
    StillFormat{"pcx", probePcx, readPcx, writePcx},
    StillFormat{"tga", probeTga, readTga, writeTga},
    StillFormat{"png", probePng, readPng, writePng},
    StillFormat{"tiff", probeTiff, readTiff, writeTiff},
    StillFormat{"jpeg", probeJpeg, readJpeg, writeJpeg},
    StillFormat{"gif", probeGif, readGif, writeGif},
};

}  // namespace

std::span<const StillFormat> stillFormats() { return kFormats; }

const StillFormat* detectStillFormat(std::span<const std::uint8_t> file, StillProbe& probe) {
  // A probe that knows the file as its own but not its variant or size has
  // the reason the user needs; other probes only say the file is not theirs.
  int refusal = kStillOk;
  const char* refusalReason = nullptr;
  for (const StillFormat& format : kFormats) {
    const int result = format.probe(file, probe);
    if (result == kStillOk) return &format;
    if (refusalReason == nullptr && (result == kStillUnsupported || result == kStillTooLarge)) {
      refusal = result;
      refusalReason = stillReason();
    }
  }
  if (refusalReason != nullptr) stillFail(refusal, refusalReason);
  else stillFail(kStillUnsupported, "not a picture of a known format");
  return nullptr;
}

const StillFormat* stillFormatNamed(std::string_view name) {
  for (const StillFormat& format : kFormats) {
    if (format.name == name) return &format;
  }
  return nullptr;
}

}  // namespace zet::still
