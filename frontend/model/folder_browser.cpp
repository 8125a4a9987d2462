// Listing folders and reading the name box.
#include "frontend/model/folder_browser.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "frontend/model/file_filters.h"
#include "frontend/model/selection.h"
#include "frontend/model/services.h"

namespace frontend {
namespace {

namespace fs = std::filesystem;

// Ordering is by bytes after folding A to Z, and a prefix sorts first, so "abc" comes before "ABD"
// and "ab" before "abc".
bool lessIgnoringCase(const std::string& first, const std::string& second) {
  const auto lower = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; };
  return std::lexicographical_compare(first.begin(), first.end(), second.begin(), second.end(),
                                      [&](char a, char b) { return lower(a) < lower(b); });
}

// Any error while checking counts as not existing.
bool exists(const std::string& path) {
  std::error_code error;
  return fs::exists(path, error);
}

}  // namespace

FolderEntries listFolder(const std::string& folder, const std::string& pattern) {
  FolderEntries entries;
  std::error_code error;
  // An error when opening the folder lists nothing; an error partway through stops the listing and
  // keeps the names read so far.
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    const std::string name = it->path().filename().string();
    if (name.starts_with('.')) continue;
    std::error_code typeError;
    // If the type check fails, the entry is treated as a file and tested against the filter.
    if (it->is_directory(typeError)) {
      entries.folders.push_back(name);
    } else if (matchesFilter(name, pattern)) {
      entries.files.push_back(name);
    }
  }
  std::sort(entries.folders.begin(), entries.folders.end(), lessIgnoringCase);
  std::sort(entries.files.begin(), entries.files.end(), lessIgnoringCase);
  return entries;
}

bool isFolder(const std::string& path) {
  std::error_code error;
  return !path.empty() && fs::is_directory(path, error);
}

// If making the path absolute fails, the joined path is normalized instead. "/home/u" with
// "sub/.." gives "/home/u/", which becomes "/home/u". The root "/" keeps its slash.
std::string folderPath(const std::string& folder, const std::string& name) {
  std::error_code error;
  const fs::path joined = nameInFolder(folder, name);
  const fs::path absolute = fs::absolute(joined, error);
  std::string normal = (error ? joined : absolute).lexically_normal().string();
  while (normal.size() > 1 && normal.ends_with('/')) normal.pop_back();
  return normal;
}

// Normalizing "/.." gives "/", so the parent of the root is the root.
std::string parentFolder(const std::string& folder) { return folderPath(folder, ".."); }

// A single name that is too long gives an empty text. For several names, each one costs its length
// plus two quotes plus a separating blank, and a name that does not fit is skipped while later
// shorter ones may still be added.
std::string nameBoxText(const std::vector<std::string>& names) {
  if (names.size() == 1) return names.front().size() <= kSelectionBytes ? names.front() : std::string();
  std::string text;
  for (const std::string& name : names) {
    const std::size_t grown = text.size() + (text.empty() ? 0 : 1) + name.size() + 2;
    if (grown > kSelectionBytes) continue;
    if (!text.empty()) text += ' ';
    text += '"' + name + '"';
  }
  return text;
}

std::string limitedNameBoxText(const std::string& text) {
  if (text.size() <= kSelectionBytes) return text;
  std::size_t end = kSelectionBytes;
  // Back off continuation bytes (10xxxxxx) to the start of the character.
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return text.substr(0, end);
}

// An empty text does nothing. Several names never enter a folder, and a folder among them passes
// the existence check. The first missing name is the one reported.
NameBoxAction acceptNameBox(const std::string& folder, const std::string& text) {
  const std::vector<std::string> entries = selectionEntries(text);
  if (entries.empty()) return {};
  if (entries.size() == 1 && isFolder(nameInFolder(folder, entries.front()))) {
    return {NameBoxAction::Kind::EnterFolder, folderPath(folder, entries.front())};
  }
  for (const std::string& entry : entries) {
    if (!exists(nameInFolder(folder, entry))) return {NameBoxAction::Kind::NotFound, entry};
  }
  return {NameBoxAction::Kind::Play, {}};
}

std::string notFoundText(const std::string& name) {
  return "\"" + name + "\" was not found.\nCheck the file name and try again.";
}

}  // namespace frontend
