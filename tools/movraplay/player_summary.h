// The figures of a run, one line per movie played and a line for the whole.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "tools/movraplay/frame_queue.h"

namespace zet::play {

std::string summaryText(const std::vector<std::shared_ptr<MovieReport>>& reports);

}  // namespace zet::play
