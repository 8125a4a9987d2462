// The file-name tests media input makes while it finds a source's reader.
#pragma once

#include <string>

namespace zet {

// Whether the name's extension is `extension` (".LST"), ASCII case ignored.
bool hasExtensionNamed(const std::string& name, const char* extension);

bool fileOpensForReading(const std::string& name);

}  // namespace zet
