// Where a finished house video file goes. A destination that is a symbolic
// link stays one: the file is written beside the link's target and renamed
// over the target, as editors and compilers do.
#pragma once

#include <string>

namespace movra {

// The file that `name` stands for, through any chain of links; `name`
// itself when it is no link, or when the target's name would not fit the
// encoder's name fields with ".tmp" behind it.
std::string destinationThroughLinks(const char* name);

}  // namespace movra
