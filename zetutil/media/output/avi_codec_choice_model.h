// The codec dialog of AVI output as plain data: the codecs offered, the
// one selected and the user's answer. The window view only binds its
// widgets to this.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

#include "zetutil/media/avi/avi_frame_encoder.h"

namespace zet::output {

struct AviCodecOption {
  avi::AviCodec codec;
  std::string_view label;  // as the dialog shows it
  std::string_view code;   // the handler code a setting names: "DIB ", "mrle", "MJPG"
};

// Uncompressed, RLE8 and Motion JPEG, in the dialog's order.
std::span<const AviCodecOption> aviCodecOptions();

class AviCodecChoiceModel {
 public:
  explicit AviCodecChoiceModel(avi::AviCodec start);

  std::span<const AviCodecOption> options() const { return aviCodecOptions(); }
  std::size_t selected() const { return selected_; }
  // An index past the options is ignored.
  void select(std::size_t index);
  void accept() { answer_ = options()[selected_].codec; }
  void cancel() { answer_.reset(); }

  // The codec accepted; empty after a cancel or without an answer.
  std::optional<avi::AviCodec> answer() const { return answer_; }

 private:
  std::size_t selected_ = 0;
  std::optional<avi::AviCodec> answer_;
};

}  // namespace zet::output
