/*
 * Holds the fixed list of offered codecs and the dialog's selection index, which select() and the
 * constructor keep within the list.
 */
#include "zetutil/media/output/avi_codec_choice_model.h"

#include <array>

namespace zet::output {
namespace {

constexpr std::array kOptions{
    AviCodecOption{avi::AviCodec::Uncompressed, "Uncompressed", "DIB "},
    AviCodecOption{avi::AviCodec::Rle8, "RLE8 (8-bit frames only)", "mrle"},
    AviCodecOption{avi::AviCodec::MotionJpeg, "Motion JPEG", "MJPG"},
};

}  // namespace

std::span<const AviCodecOption> aviCodecOptions() { return kOptions; }

AviCodecChoiceModel::AviCodecChoiceModel(avi::AviCodec start) {
  for (std::size_t i = 0; i < kOptions.size(); ++i) {
    // A start codec that is not in the list leaves the selection at 0, Uncompressed.
    if (kOptions[i].codec == start) selected_ = i;
  }
}

void AviCodecChoiceModel::select(std::size_t index) {
  if (index < kOptions.size()) selected_ = index;
}

}  // namespace zet::output
