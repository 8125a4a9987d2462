/*
 * Destruction closes a palette source that is still open.
 */
#include "zetutil/media/palette/palette_state.h"

#include "zetutil/media/input/gfile_open.h"

namespace zet {

PaletteState::~PaletteState() {
  if (paletteSource) closeSource(paletteSource);
}

}  // namespace zet
