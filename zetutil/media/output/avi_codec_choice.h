// Which codec an AVI output uses: the user's pick in a dialog when windows
// can be shown, otherwise the configured one.
#pragma once

#include <optional>
#include <string_view>

#include "zetutil/media/avi/avi_frame_encoder.h"

namespace zet::output {

// The codec a handler code names ("DIB ", "mrle", "MJPG"; case and blanks
// around it do not matter); empty for any other text.
std::optional<avi::AviCodec> aviCodecNamed(std::string_view code);

// ZET_AVI_CODEC, else "AVICodec" of "Zet Video Tools" in win.ini, else
// uncompressed; a value that names no codec is passed over.
avi::AviCodec configuredAviCodec();

// The dialog, starting at the configured codec, when a window toolkit is
// there and the dialog can be made on this thread; otherwise the configured
// codec. Empty when the user cancels.
std::optional<avi::AviCodec> chooseAviCodec(void* owner);

}  // namespace zet::output
