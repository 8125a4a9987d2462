// Sound input's record as the compressed sound writer's source.
#pragma once

#include <memory>

#include "zetutil.h"
#include "zetutil/sound/compressed/sound_source.h"

namespace zet::compressed {

// Takes over `record`: the source closes it.
std::unique_ptr<SoundSource> soundSourceOf(SFile* record);

}  // namespace zet::compressed
