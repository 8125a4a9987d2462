/*
 * Two name tests used while finding a reader: an extension compared letter by letter with ASCII
 * case ignored, and a file checked by opening it and closing it at once.
 */
#include "zetutil/media/input/gfile_names.h"

#include <cstdio>
#include <cstring>

#include "zetutil/core/file_name_helpers.h"
#include "zetutil/core/text_rules.h"

namespace zet {

bool hasExtensionNamed(const std::string& name, const char* extension) {
  const char* given = extensionOf(name.c_str());
  // Checking equal lengths first lets the loop stop at the end of `given` without reading past
  // `extension`.
  if (!given || std::strlen(given) != std::strlen(extension)) return false;
  for (std::size_t i = 0; given[i]; ++i) {
    if (asciiUpper(static_cast<unsigned char>(given[i])) != asciiUpper(static_cast<unsigned char>(extension[i]))) {
      return false;
    }
  }
  return true;
}

bool fileOpensForReading(const std::string& name) {
  std::FILE* file = std::fopen(name.c_str(), "rb");
  if (!file) return false;
  std::fclose(file);
  return true;
}

}  // namespace zet
