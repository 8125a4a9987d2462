// The split that the BMP, TGA and PackBits run-length encoders share: runs
// of three or more equal pixels, and the stretches of other pixels between
// them. Shorter runs stay in the stretches, since a run packet of one or
// two pixels costs as much as the literal pixels or more.
#pragma once

#include <algorithm>
#include <cstddef>

namespace zet::still {

// Calls emit(start, length, isRun) for consecutive pieces of `count` pixels,
// each at most `longest` long; equal(i, j) compares pixels i and j.
template <class Equal, class Emit>
void splitRuns(std::size_t count, std::size_t longest, Equal equal, Emit emit) {
  auto runFrom = [&](std::size_t at) {
    std::size_t end = at + 1;
    while (end < count && end - at < longest && equal(end, at)) ++end;
    return end - at;
  };
  std::size_t at = 0;
  while (at < count) {
    if (const std::size_t run = runFrom(at); run >= 3) {
      emit(at, run, true);
      at += run;
      continue;
    }
    std::size_t end = at;
    while (end < count && end - at < longest) {
      const std::size_t run = runFrom(end);
      if (run >= 3) break;
      end = std::min(end + run, at + longest);
    }
    emit(at, end - at, false);
    at = end;
  }
}

}  // namespace zet::still
