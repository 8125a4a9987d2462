/*
 * Turns the compressors' hint text into a hint switch backed by a fresh temporary file.
 * writeHintFile skips blank text, asks unusedTemporaryName for a random name not yet present, and
 * writeWhole creates that file and writes every byte, deleting it again when writing or closing
 * fails. Any failure ends in a notice and an empty switch.
 */
#include "frontend/dialogs/model/hint_file.h"

#include <cstdio>
#include <optional>
#include <random>

#include "frontend/dialogs/model/dialog_common.h"
#include "platform/file.h"

namespace frontend::dialogs {
namespace {

// A name that no file of the temporary folder holds yet; the tool reading the
// hint removes it, so names are not reused across runs either.
std::optional<std::string> unusedTemporaryName() {
  // Seeded once and static, so later calls continue the sequence instead of reseeding.
  static std::mt19937 numbers{std::random_device{}()};
  const std::string folder = platform::temporaryFolder();
  // Up to 100 random names are tried; after that there is no name.
  for (int attempt = 0; attempt < 100; ++attempt) {
    char name[16];
    std::snprintf(name, sizeof name, "%08x.tmp", static_cast<unsigned>(numbers()));
    std::string candidate = folder + name;
    if (!platform::fileExists(candidate.c_str())) return candidate;
  }
  return std::nullopt;
}

bool writeWhole(const std::string& name, const std::string& bytes) {
  const platform::FileOpenOptions options{platform::FileAccess::ReadWrite, platform::FileShare::None,
                                          platform::FileDisposition::CreateAlways, false};
  const platform::FileHandle file = platform::openFile(name.c_str(), options);
  if (file == platform::kInvalidFile) return false;
  // A short write counts as a failure.
  const bool written = platform::writeFile(file, bytes.data(), bytes.size()) == static_cast<std::int64_t>(bytes.size());
  const bool closed = platform::closeFile(file);
  if (written && closed) return true;
  platform::deleteFile(name.c_str());
  return false;
}

}  // namespace

std::string writeHintFile(const std::string& hintText, MessageBoxes& boxes) {
  if (trimmed(hintText).empty()) return {};
  const std::optional<std::string> name = unusedTemporaryName();
  // For a folder "T/" and draw 0x2a this returns /@"*T/0000002a.tmp".
  if (name && writeWhole(*name, hintText)) return "/@\"*" + *name + "\"";
  boxes.notice("The hint entries could not be written to a file in " + platform::temporaryFolder() +
               ", so this run goes without them.");
  return {};
}

}  // namespace frontend::dialogs
