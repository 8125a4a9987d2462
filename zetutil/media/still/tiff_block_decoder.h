// One strip or tile of a TIFF picture decoded to its rows of samples as
// stored: decompressed, with the fill order and the predictor undone.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "zetutil/media/still/tiff_directory.h"

namespace zet::still {

// Fills `rows` (resized to rowCount × blockRowBytes, plus a few spare zero
// bytes so that samples can be read a word at a time) from the block's
// stored data. 0, or a reason.
int decodeTiffBlock(const TiffDirectory& directory, bool bigEndian, std::span<const std::uint8_t> data,
                    std::uint32_t rowCount, std::vector<std::uint8_t>& rows);

// Bytes past the rows that decodeTiffBlock keeps zero.
inline constexpr std::size_t kTiffBlockSpareBytes = 4;

}  // namespace zet::still
