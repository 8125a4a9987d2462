/*
 * Resolves the AVI codec from a handler code in the environment, then in win.ini, then the
 * default. When a window toolkit is present, it runs the codec dialog over an AviCodecChoiceModel.
 */
#include "zetutil/media/output/avi_codec_choice.h"

#include <cctype>
#include <cstdlib>
#include <string>

#include "platform/profile.h"
#include "zetutil/media/output/avi_codec_choice_model.h"
#include "zetutil/status/window_toolkit.h"

namespace zet::output {
namespace {

// Drops every whitespace character, not only at the ends, and uppercases the rest, so "DIB ",
// "dib" and " d i b" all become "DIB".
std::string normalised(std::string_view code) {
  std::string out;
  for (const char c : code) {
    if (!std::isspace(static_cast<unsigned char>(c))) out += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  return out;
}

}  // namespace

std::optional<avi::AviCodec> aviCodecNamed(std::string_view code) {
  const std::string wanted = normalised(code);
  for (const AviCodecOption& option : aviCodecOptions()) {
    if (normalised(option.code) == wanted) return option.codec;
  }
  return std::nullopt;
}

avi::AviCodec configuredAviCodec() {
  // An environment value that names no codec falls through to the profile instead of ending the
  // search.
  if (const char* fromEnvironment = std::getenv("ZET_AVI_CODEC")) {
    if (const auto codec = aviCodecNamed(fromEnvironment)) return *codec;
  }
  const std::string fromProfile = platform::profileString(platform::winIniPath(), "Zet Video Tools", "AVICodec", "");
  if (const auto codec = aviCodecNamed(fromProfile)) return *codec;
  return avi::AviCodec::Uncompressed;
}

std::optional<avi::AviCodec> chooseAviCodec(void* owner) {
  const avi::AviCodec start = configuredAviCodec();
  WindowToolkit* toolkit = windowToolkit();
  if (!toolkit) return start;
  AviCodecChoiceModel model(start);
  // False means the dialog did not run, so the configured codec stands; after a run, a cancel
  // leaves answer() empty.
  if (!toolkit->runAviCodecDialog(model, owner)) return start;
  return model.answer();
}

}  // namespace zet::output
