/*
 * Finds where a name's file part and extension begin, so that dialogs can swap extensions and
 * strip quotes from switch values.
 */
#include "frontend/dialogs/model/output_extension.h"

namespace frontend::dialogs {
namespace {

std::size_t extensionStart(const std::string& name) {
  const std::size_t dot = name.rfind('.');
  // A dot inside a folder name does not count. In "a.b/c", the dot at 1 comes before the file
  // start at 4, so the extension is empty.
  return dot == std::string::npos || dot < fileNameStart(name) ? name.size() : dot;
}

}  // namespace

std::size_t fileNameStart(const std::string& name) {
  const std::size_t separator = name.find_last_of("/\\");
  return separator == std::string::npos ? 0 : separator + 1;
}

std::string extensionOf(const std::string& name) { return name.substr(extensionStart(name)); }

std::string withoutExtension(const std::string& name) { return name.substr(0, extensionStart(name)); }

std::string withExtensionOf(const std::string& name, const std::string& source) {
  return withoutExtension(name) + extensionOf(source);
}

std::string unquoted(const std::string& value) {
  // Only a value quoted at both ends loses its quotes; a lone '"' is kept as it is.
  if (value.size() >= 2 && value.front() == '"' && value.back() == '"') return value.substr(1, value.size() - 2);
  return value;
}

}  // namespace frontend::dialogs
