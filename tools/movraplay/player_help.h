// What `movraplay --help` says: every switch and what it does here.
#pragma once

namespace zet::play {

extern const char* const kPlayerHelp;

}  // namespace zet::play
