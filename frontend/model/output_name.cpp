// The file kinds table and DefaultOutputName.
#include "frontend/model/output_name.h"

#include <algorithm>
#include <array>

#include "frontend/model/selection.h"

namespace frontend {
namespace {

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

}  // namespace

std::span<const FileKind> fileKinds() { return kFileKinds; }

std::string defaultOutputName(const std::string& name, int kind) {
  if (kind < 0 || static_cast<std::size_t>(kind) >= kFileKinds.size()) return name;
  const std::size_t filePart = filePartStart(name);
  const std::size_t dot = name.find_last_of('.');
  std::string output = dot != std::string::npos && dot >= filePart ? name.substr(0, dot + 1) : name + '.';
  output += kFileKinds[static_cast<std::size_t>(kind)].extension;
  std::erase(output, '?');
  if (!equalsIgnoringCase(output, name)) return output;
  std::string renamed = name;
  renamed.insert(filePart, "New_");
  return renamed;
}

}  // namespace frontend
