/*
 * Resolves a destination through its links, keeping the given name when the resolved target is too
 * long.
 */
#include "movramake/container/destination_name.h"

#include "movramake/api/encoder_settings.h"
#include "platform/file.h"

namespace movra {

std::string destinationThroughLinks(const char* name) {
  std::string target = platform::replacementTarget(name);
  return target.size() <= kMaxNameLength ? target : std::string(name);
}

}  // namespace movra
