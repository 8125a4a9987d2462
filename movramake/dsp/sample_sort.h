// Sorting a block's 64 samples, which FILL and PATTERN candidates start
// from: a plain variant and an AVX2 one that gives the same order, chosen
// once from the processor's features.
#pragma once

#include "movramake/blocks/run_coding.h"

namespace movra {

BlockSamples sortedSamplesPlain(const BlockSamples& samples);
BlockSamples sortedSamplesAvx2(const BlockSamples& samples);  // only on a processor with AVX2

BlockSamples sortedSamples(const BlockSamples& samples);

}  // namespace movra
