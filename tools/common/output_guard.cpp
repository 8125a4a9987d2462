/*
 * Runs its checks in order: the output name is non-empty, is not a folder, lies in an existing
 * folder, and is not the same file as any input. Then it decides whether an existing file may be
 * replaced. The first check that fails supplies the message returned.
 */
#include "tools/common/output_guard.h"

#include <unistd.h>

#include "platform/file.h"
#include "zetutil.h"

namespace zet::tool {
namespace {

// The folder part of a name, "." when it has none.
std::string folderOf(const std::string& name) {
  const std::size_t slash = name.find_last_of('/');
  if (slash == std::string::npos) return ".";
  // A name such as "/out.avi" gets "/" as its folder rather than an empty string.
  return slash == 0 ? "/" : name.substr(0, slash);
}

}  // namespace

std::optional<std::string> refuseOutput(const std::string& output, const std::vector<std::string>& inputs,
                                        bool overwrite) {
  if (output.empty()) return "the output name is empty";
  if (platform::isDirectory(output.c_str())) return output + " is a folder; name the output file inside it";
  const std::string folder = folderOf(output);
  if (!platform::isDirectory(folder.c_str())) return "the folder " + folder + " does not exist";
  for (const std::string& input : inputs) {
    if (platform::sameExistingFile(input.c_str(), output.c_str())) {
      return output + " is the input " + input + "; choose another output name";
    }
  }
  if (!platform::fileExists(output.c_str()) || overwrite) return std::nullopt;
  // The library's own question, so that the wording is the toolkit's.
  if (isatty(STDIN_FILENO) && ::overwrite(output.c_str(), 0) != 0) return std::nullopt;
  return output + " exists; give --overwrite to replace it";
}

}  // namespace zet::tool
