// Extensions of the names in a dialog's boxes: the file part is what
// follows the last '/' or '\', and its extension starts at its last '.'.
#pragma once

#include <cstddef>
#include <string>

namespace frontend::dialogs {

std::size_t fileNameStart(const std::string& name);
// The extension with its dot, empty when the file part has none.
std::string extensionOf(const std::string& name);
std::string withoutExtension(const std::string& name);
// `name` with the extension of `source` in place of its own.
std::string withExtensionOf(const std::string& name, const std::string& source);
// A value read back from a switch without the quotes it was written in.
std::string unquoted(const std::string& value);

}  // namespace frontend::dialogs
