/*
 * Holds the string, number, path and ini helpers declared in standard_functions.h. These cover
 * ASCII case and blank tests, zero-padded numbers, and joining, splitting and checking paths that
 * may use either separator. File and folder existence tests go to the platform layer. Ini reads
 * and writes go through the platform profile calls, and read values are trimmed by IniValue.
 */
#include "varnel/standard_functions.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "platform/file.h"
#include "platform/profile.h"

namespace varnel {

bool isBlank(char c) {
  const auto code = static_cast<unsigned char>(c);
  // Control characters, space and DEL all count as blanks.
  return code <= ' ' || code == 127;
}

bool isPathSeparator(char c) { return c == '/' || c == '\\'; }

std::string toUpperAscii(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

bool equalsIgnoringCase(const std::string& first, const std::string& second) {
  // Sizes are compared first, so strings of unequal length skip the two upper-case copies.
  return first.size() == second.size() && toUpperAscii(first) == toUpperAscii(second);
}

std::string IniRead(const std::string& section, const std::string& key, const std::string& file,
                    const std::string& defaultValue) {
  return IniValue(platform::profileString(file, section, key, ""), defaultValue);
}

std::string IniValue(std::string stored, const std::string& defaultValue) {
  // find gives npos when there is no ';', and min turns that into the full length so nothing is
  // cut; "12 ; note" ends up as "12".
  stored.erase(std::min(stored.find(';'), stored.size()));
  while (!stored.empty() && isBlank(stored.back())) stored.pop_back();
  return stored.empty() ? defaultValue : stored;
}

bool IniWrite(const std::string& section, const std::string& key, const std::string& value,
              const std::string& file) {
  return platform::writeProfileString(file, section, key, value);
}

std::string NumToStr(std::int64_t value, int minDigits) {
  // The magnitude goes through unsigned arithmetic so that the most negative
  // value has a representable absolute value.
  auto magnitude = static_cast<std::uint64_t>(value);
  // This is two's complement negation in unsigned arithmetic: -5 becomes 5, and the most negative
  // int64 becomes 9223372036854775808.
  if (value < 0) magnitude = ~magnitude + 1;
  std::string digits = std::to_string(magnitude);
  if (static_cast<int>(digits.size()) < minDigits) {
    digits.insert(0, static_cast<std::size_t>(minDigits) - digits.size(), '0');
  }
  // The sign goes on after padding, so minDigits counts digits only and NumToStr(-7, 3) is "-007".
  return value < 0 ? "-" + digits : digits;
}

namespace {

std::string withSeparator(const std::string& part) {
  // An empty part stays empty, so BuildPath("", "x.bmp") is "x.bmp" rather than "/x.bmp".
  if (part.empty() || isPathSeparator(part.back())) return part;
  return part + '/';
}

// Characters no part of a path may hold, so that every name stays valid on
// both Windows and Linux.
bool isForbiddenInPath(char c) {
  return std::string_view("\\/:*?\"<>|").find(c) != std::string_view::npos;
}

}  // namespace

std::string BuildPath(const std::string& folder, const std::string& subPath, const std::string& file) {
  // BuildPath("C:/app", "weapons", "Rifle001.bmp") gives "C:/app/weapons/Rifle001.bmp", and
  // without a file, subPath is appended as given.
  return withSeparator(folder) + (file.empty() ? subPath : withSeparator(subPath)) + file;
}

SplitPathResult SplitPath(const std::string& path) {
  std::string trimmed = path;
  // One trailing separator is dropped, so "C:/a/b/" splits into file name "b" and folder "C:/a".
  if (!trimmed.empty() && isPathSeparator(trimmed.back())) trimmed.pop_back();
  const std::size_t separator = trimmed.find_last_of("/\\");
  // A name with no separator has an empty folder.
  if (separator == std::string::npos) return {trimmed, ""};
  return {trimmed.substr(separator + 1), trimmed.substr(0, separator)};
}

std::string GetFolder(const std::string& path) { return SplitPath(path).folder; }

std::string GetExtension(const std::string& name) {
  const std::size_t dot = name.rfind('.');
  return dot == std::string::npos ? std::string() : toUpperAscii(name.substr(dot + 1));
}

// Without a '.', rfind gives npos and the whole name is kept.
std::string StripExtension(const std::string& name) { return name.substr(0, name.rfind('.')); }

bool IsValidPath(const std::string& path) {
  std::vector<std::string> parts(1);
  for (char c : path) {
    if (isPathSeparator(c)) {
      parts.emplace_back();
    } else {
      parts.back() += c;
    }
  }
  const std::string& root = parts.front();
  const bool startsAtRoot = root.empty() && parts.size() > 1;
  // "C:/units/a.bmp" splits into "C:", "units" and "a.bmp". "//x" fails below at its empty middle
  // part, while a trailing separator leaves an empty last part, which is allowed.
  const bool startsWithDrive = root.size() == 2 && root[1] == ':' && !isForbiddenInPath(root[0]);
  if (!startsAtRoot && !startsWithDrive) return false;
  for (std::size_t i = 1; i < parts.size(); ++i) {
    if (parts[i].empty() && i + 1 != parts.size()) return false;
    if (std::any_of(parts[i].begin(), parts[i].end(), isForbiddenInPath)) return false;
  }
  return true;
}

bool FileExists(const std::string& path, bool validate) {
  if (path.empty()) return false;
  if (validate) return IsValidPath(path) && platform::fileExists(path.c_str());
  // Without validation, only regular files count.
  return platform::isRegularFile(path.c_str());
}

bool FolderExists(const std::string& path, bool validate) {
  if (path.empty() || (validate && !IsValidPath(path))) return false;
  return platform::isDirectory(path.c_str());
}

std::string RemoveChars(const std::string& text, const std::string& chars) {
  std::string result;
  for (char c : text) {
    // Spaces in text are always kept, so RemoveChars("a-b c", "- ") gives "ab c".
    if (c == ' ' || chars.find(c) == std::string::npos) result += c;
  }
  return result;
}

}  // namespace varnel
