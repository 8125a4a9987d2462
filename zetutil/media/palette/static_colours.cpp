/*
 * Holds the 20 static colours and writes them into the two ends of a palette.
 */
#include "zetutil/media/palette/static_colours.h"

#include <algorithm>

namespace zet {

const std::uint8_t kStaticColours[20][3] = {
    {0, 0, 0},       {128, 0, 0},     {0, 128, 0},     {128, 128, 0},   {0, 0, 128},
    {128, 0, 128},   {0, 128, 128},   {192, 192, 192}, {192, 220, 192}, {166, 202, 240},
    {255, 251, 240}, {160, 160, 164}, {128, 128, 128}, {255, 0, 0},     {0, 255, 0},
    {255, 255, 0},   {0, 0, 255},     {255, 0, 255},   {0, 255, 255},   {255, 255, 255},
};

void putStaticColours(std::uint8_t* palette) {
  for (int i = 0; i < 10; ++i) {
    std::copy_n(kStaticColours[i], 3, palette + 3 * i);
    // Row 10 + i goes to entry 246 + i.
    std::copy_n(kStaticColours[10 + i], 3, palette + 3 * (246 + i));
  }
}

}  // namespace zet
