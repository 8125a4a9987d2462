// Knobs of the house video reader that only the player turns: how much it
// reads ahead, whether it reads the whole movie at open, and a read speed it
// holds itself to (to try a movie as it plays from slow media). The defaults
// leave the reader as it is without them.
#pragma once

#include <cstdint>

namespace zet {

struct MovraReaderOptions {
  // Bytes of the read-ahead ring; 0 sizes it for the movie's busiest second.
  std::uint32_t readAheadBytes = 0;
  // Read every packet at open, whatever the movie's size.
  bool preload = false;
  // File reads are paced to this many bytes per second; 0 reads at full speed.
  std::uint32_t simulatedBytesPerSecond = 0;
};

}  // namespace zet
