// Media input's and sound input's files held by the tool that opened them,
// closed on every way out of the job.
#pragma once

#include <memory>

#include "zetutil.h"

namespace zet::tool {

struct PictureInputCloser {
  void operator()(GFile* file) const { GFileClose(file); }
};
struct SoundInputCloser {
  void operator()(SFile* file) const { SFileClose(file); }
};

using PictureInput = std::unique_ptr<GFile, PictureInputCloser>;
using SoundInput = std::unique_ptr<SFile, SoundInputCloser>;

}  // namespace zet::tool
