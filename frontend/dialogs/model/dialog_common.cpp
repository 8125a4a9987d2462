/*
 * Shared helpers for the option dialogs. They trim text, append switches and names to a caller's
 * string with each switch starting with " /", vet number and name boxes, map sound formats to and
 * from an exclusive-group index, read stored switches through the zetutil readers, and build batch
 * output names and texts.
 */
#include "frontend/dialogs/model/dialog_common.h"

#include <algorithm>
#include <cctype>

#include "frontend/model/output_name.h"
#include "zetutil.h"

namespace frontend::dialogs {
namespace {

// Only space and tab count as blanks; trimmed keeps a newline, and quotedIfBlank does not quote
// for one.
bool isBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view fileNamePart(std::string_view name) {
  // Either separator ends the folder part; a name without one is all file name.
  const std::size_t separator = name.find_last_of("/\\");
  return separator == std::string_view::npos ? name : name.substr(separator + 1);
}

std::string withoutTrailingSeparator(std::string folder) {
  while (folder.size() > 1 && (folder.back() == '/' || folder.back() == '\\')) folder.pop_back();
  return folder;
}

}  // namespace

std::string trimmed(std::string_view text) {
  std::size_t first = 0;
  std::size_t last = text.size();
  while (first < last && isBlank(text[first])) ++first;
  while (last > first && isBlank(text[last - 1])) --last;
  return std::string(text.substr(first, last - first));
}

void appendSwitch(std::string& switches, char letter, std::string_view value) {
  switches += " /";
  switches += letter;
  switches += value;
}

void appendBoxSwitch(std::string& switches, char letter, const std::string& box) {
  if (!trimmed(box).empty()) appendSwitch(switches, letter, box);
}

bool isNumberText(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    // A minus is allowed only as the first character. Empty text passes, so setNumberBox lets a
    // box be cleared.
    const bool allowed = std::isdigit(static_cast<unsigned char>(c)) || c == '.' || c == ';' || (c == '-' && i == 0);
    if (!allowed) return false;
  }
  return true;
}

bool setNumberBox(std::string& box, std::string_view text) {
  if (!isNumberText(text)) return false;
  box = text;
  return true;
}

bool nameIsWritable(std::string_view name) { return name.find('"') == std::string_view::npos; }

std::string nameRefusal(std::string_view name) {
  return "A name cannot hold a double quote (\"): " + std::string(name);
}

void appendNameSwitch(std::string& switches, char letter, const std::string& name) {
  if (trimmed(name).empty()) return;
  // A space, tab or '/' triggers the quotes; the name itself is written untrimmed.
  const bool quoted = name.find_first_of(" \t/") != std::string::npos;
  appendSwitch(switches, letter, quoted ? '"' + name + '"' : name);
}

std::string quotedIfBlank(std::string_view name) {
  if (std::none_of(name.begin(), name.end(), isBlank)) return std::string(name);
  return '"' + std::string(name) + '"';
}

std::string inOutPair(std::string_view input, std::string_view output) {
  return quotedIfBlank(input) + ' ' + quotedIfBlank(output);
}

int soundFormatOf(int bits, int channels) {
  // Any channel count but 2 counts as mono: (8, 1) gives 0 and (16, 2) gives 3. Bits 0 with
  // nonzero channels gives an 8-bit index, and any other bit count gives kNone.
  const int stereo = channels == 2 ? 1 : 0;
  if (bits == 8 || bits == 16) return stereo + (bits == 16 ? 2 : 0);
  if (bits == 0 && channels != 0) return stereo;
  return ExclusiveGroup::kNone;
}

void appendSoundFormat(std::string& switches, int format) {
  static constexpr const char* kFormats[] = {" /b8 /c1", " /b8 /c2", " /b16 /c1", " /b16 /c2"};
  // Indexes outside 0 to 3, kNone included, write nothing.
  if (format >= 0 && format < 4) switches += kFormats[format];
}

// NUL-terminated so that the C-string readers can work on the copy.
SwitchReader::SwitchReader(std::string_view stored) : line_(stored.begin(), stored.end()) { line_.push_back('\0'); }

bool SwitchReader::flag(char letter) { return GetSwitch(line_.data(), static_cast<std::uint8_t>(letter)) != 0; }

int SwitchReader::number(char letter, int defaultValue) {
  return GetSwitchNum(line_.data(), static_cast<std::uint8_t>(letter), defaultValue);
}

std::pair<int, int> SwitchReader::fraction(char letter, int defaultNumerator, int defaultDenominator) {
  std::int32_t numerator = 0;
  std::int32_t denominator = 0;
  GetSwitchFractional(line_.data(), static_cast<std::uint8_t>(letter), &numerator, &denominator, defaultNumerator,
                      defaultDenominator);
  return {numerator, denominator};
}

std::string SwitchReader::text(char letter, const char* defaultValue) {
  char value[256] = {};
  GetSwitchStr(line_.data(), static_cast<std::uint8_t>(letter), value, defaultValue);
  return value;
}

// Only the input's file name is used, so inputs from different folders all land in `folder`. When
// the folder matches path once trailing separators are dropped, the name stays bare.
std::string batchOutputName(const std::string& folder, const std::string& input, int kind, const std::string& path) {
  const std::string cleanFolder = withoutTrailingSeparator(folder);
  const std::string name = defaultOutputName(std::string(fileNamePart(input)), kind);
  if (!cleanFolder.empty() && cleanFolder == withoutTrailingSeparator(path)) return name;
  return cleanFolder + '/' + name;
}

std::string withExtensionWhenNone(const std::string& name, const char* extension) {
  return HasExtension(name.c_str()) ? name : name + extension;
}

std::string batchText(const std::vector<std::string>& parts) {
  std::string text;
  for (const std::string& part : parts) {
    // An empty part after the first text still adds a blank, leaving a double blank inside; only
    // the ends are trimmed.
    if (!text.empty()) text += ' ';
    text += part;
  }
  return trimmed(text);
}

}  // namespace frontend::dialogs
