// The file kinds table and DefaultOutputName.
#include "frontend/model/output_name.h"

#include <algorithm>
#include <array>

#include "frontend/model/selection.h"

namespace frontend {
namespace {

// The order must match the indices listed for fileKinds, since kinds are passed as plain ints.
constexpr std::array<FileKind, 14> kFileKinds{{
    {"mvr", "Movra Video files (*.mvr)", "*.mvr"},
    {"plk", "Pelko Video files (*.plk)", "*.plk"},
    {"lst", "List files (*.lst)", "*.lst;*.list"},
    {"avi", "AVI files (*.avi)", "*.avi"},
    {"wav", "WAV files (*.wav)", "*.wav"},
    {"flc", "FLC files (*.flc)", "*.flc"},
    {"bmp", "BMP files (*.bmp)", "*.bmp"},
    {"gif", "GIF files (*.gif)", "*.gif"},
    {"jpg", "JPG files (*.jpg)", "*.jpg"},
    {"tga", "TGA files (*.tga)", "*.tga"},
    {"tif", "TIFF files (*.tif*)", "*.tif;*.tiff"},
    {"pcx", "PCX files (*.pcx)", "*.pcx"},
    {"png", "PNG files (*.png)", "*.png"},
    {"exe", "EXE files (*.exe)", "*.exe"},
}};

// Where the file part starts: after the last folder separator or drive
// colon. Names written on Windows keep their '\'.
std::size_t filePartStart(const std::string& name) {
  const std::size_t separator = name.find_last_of("/\\:");
  return separator == std::string::npos ? 0 : separator + 1;
}

// The name with `extension` in place of its own, or added when it has none.
std::string withExtension(const std::string& name, const char* extension) {
  const std::size_t dot = name.find_last_of('.');
  // A dot counts only inside the file part: "dir.v2/clip" becomes "dir.v2/clip.mvr", while
  // "clip.avi" becomes "clip.mvr".
  std::string output = dot != std::string::npos && dot >= filePartStart(name) ? name.substr(0, dot + 1) : name + '.';
  return output + extension;
}

std::string withNewPrefix(std::string name) {
  // The prefix goes before the file part, keeping any folder: "dir/clip.mvr" gives
  // "dir/New_clip.mvr".
  name.insert(filePartStart(name), "New_");
  return name;
}

}  // namespace

std::span<const FileKind> fileKinds() { return kFileKinds; }

std::string defaultOutputName(const std::string& name, int kind) {
  if (kind < 0 || static_cast<std::size_t>(kind) >= kFileKinds.size()) return name;
  std::string output = withExtension(name, kFileKinds[static_cast<std::size_t>(kind)].extension);
  std::erase(output, '?');
  // The comparison is made with the original name: "clip.MVR" with kind 0 becomes "clip.mvr",
  // equal in any case, so the result is "New_clip.MVR" with its own extension.
  return equalsIgnoringCase(output, name) ? withNewPrefix(name) : output;
}

std::string proposedSaveName(const std::string& name, int kind) {
  if (kind < 0 || static_cast<std::size_t>(kind) >= kFileKinds.size()) return name;
  const std::string proposal = withExtension(name, kFileKinds[static_cast<std::size_t>(kind)].extension);
  // Unlike defaultOutputName, '?' marks stay, and the prefix goes on the proposal, not on the
  // name.
  return equalsIgnoringCase(proposal, name) ? withNewPrefix(proposal) : proposal;
}

std::string chosenOpenNames(const std::vector<std::string>& chosen, const std::string& path) {
  std::string folder = path;
  while (folder.size() > 1 && folder.ends_with('/')) folder.pop_back();
  const auto relative = [&](const std::string& name) {
    const std::size_t separator = name.find_last_of('/');
    if (separator == std::string::npos) return name;
    // A file directly under the root has the folder "/", which matches a path of "/".
    const std::string nameFolder = separator == 0 ? std::string("/") : name.substr(0, separator);
    return nameFolder == folder ? name.substr(separator + 1) : name;
  };
  if (chosen.size() == 1) return relative(chosen.front());
  std::string names;
  // Each name is followed by a blank, so two names give "\"a.mvr\" \"b.mvr\" " with a trailing
  // blank; no names give an empty string.
  for (const std::string& name : chosen) names += '"' + relative(name) + "\" ";
  return names;
}

}  // namespace frontend
