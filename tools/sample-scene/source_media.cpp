/*
 * Returns MOVRA_SAMPLE_MEDIA, a string the build must supply.
 */
#include "tools/sample-scene/sample_scene.h"

namespace movra::sample {

std::string mediaFolder() { return MOVRA_SAMPLE_MEDIA; }

}  // namespace movra::sample
