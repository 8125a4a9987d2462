// The reader's picture memory: two frame sets (and two alpha planes when
// alpha is decoded), made when the first frame's video is decoded rather
// than at open, so that reading a movie's facts or its sound never pays for
// pictures.
#pragma once

#include "zetutil/movra/reader/movra_reader.h"

namespace zet {

// True when the frame sets exist or could be made now. False, with the
// reason as the reader's last error, when the picture exceeds the pixel
// limit or memory runs out.
bool prepareFrameSets(MovraReader& reader);

}  // namespace zet
