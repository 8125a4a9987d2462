// The main filter list, filter matching and the tool panel table.
#include "frontend/model/file_filters.h"

#include <array>
#include <string_view>

namespace frontend {
namespace {

// matchesFilter uses the pattern, not the shown name. So the patterns also list names the caption
// leaves out, such as *.exe under Movra files and *.list beside *.lst.
constexpr std::array<FileFilter, 6> kMainFilters{{
    {"All media files (*.mvr;*.plk;*.wav;*.avi;*.mov;*.qt*;*.lst;*.flc;*.fli;*.bmp;*.gif;*.psd;*.tga;*.pcx;*.tif*;"
     "*.sgi;*.png;*.pic*;*.jpg;*.jpeg;*.dv*;*.mpg;*.mpeg;*.rla;*.swf;*.mp3;*.raw)",
     "*.mvr;*.plk;*.wav;*.mp3;*.avi;*.mov;*.qt*;*.flc;*.fli;*.bmp;*.gif;*.psd;*.tga;*.pcx;*.tif*;*.lst;*.list;*.sgi;"
     "*.png;*.pic*;*.jpg;*.jpeg;*.dv*;*.mpg;*.mpeg;*.rla;*.swf;*.exe;*.avs;*.zlst;*.raw;"},
    {"All graphics files (*.mvr;*.plk;*.avi;*.mov;*.qt*;*.lst;*.flc;*.fli;*.bmp;*.gif;*.psd;*.tga;*.pcx;*.tif*;*.sgi;"
     "*.png;*.pic*;*.jpg;*.jpeg;*.dv*;*.mpg;*.mpeg;*.rla;*.swf)",
     "*.mvr;*.plk;*.avi;*.mov;*.qt*;*.flc;*.fli;*.bmp;*.gif;*.psd;*.tga;*.pcx;*.tif*;*.sgi;*.png;*.lst;*.list;*.pic*;"
     "*.jpg;*.jpeg;*.dv*;*.mpg;*.mpeg;*.rla;*.swf;*.exe;"},
    {"All sound files (*.mvr;*.plk;*.wav;*.mp3;*.avi;*.mov;*.qt*;*.lst;*.Dv*;*.raw)",
     "*.mvr;*.plk;*.wav;*.mp3;*.avi;*.mov;*.qt*;*.lst;*.list;*.Dv*;*.raw;*.exe"},
    {"Movra files (*.mvr)", "*.mvr;*.exe"},
    {"Pelko files (*.plk)", "*.plk;*.exe"},
    {"All files (*.*)", "*.*"},
}};

// The buttons are in the order the panel shows them; only the first two carry a label and an icon.
constexpr std::array<ToolButton, 14> kToolButtons{{
    {control::kMovra, "&Movra", "&Movra it!", "ZETVID"},
    {control::kPelko, "&Pelko", "&Pelko it!", "PLKVID"},
    {control::kAdvancedPlay, "Ad&vanced play", nullptr, nullptr},
    {control::kMixInSound, "Mi&x in sound", nullptr, nullptr},
    {control::kConvert, "C&onvert a file", nullptr, nullptr},
    {control::kAnalyze, "Analy&ze file", nullptr, nullptr},
    {control::kListFiles, "&List files...", nullptr, nullptr},
    {control::kFileInfo, "Fil&e info", nullptr, nullptr},
    {control::kSystemInfo, "S&ystem info", nullptr, nullptr},
    {control::kBatch, "Bat&ch", nullptr, nullptr},
    {control::kNewVersion, "New ve&rsion?", nullptr, nullptr},
    {control::kHelp, "&Help", nullptr, nullptr},
    {control::kQuestions, "FA&Qs", nullptr, nullptr},
    {control::kAbout, "&About", nullptr, nullptr},
}};

// Only the letters A to Z are folded to lower case; every other byte, non-ASCII ones included, is
// compared as it stands.
char lowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// '*' matches the shortest run that lets the rest match: the last '*' seen
// is retried one character further on a mismatch.
bool matchesGlob(std::string_view name, std::string_view glob) {
  // at and in index the name and the glob; star is the position of the last '*' and resume is
  // where its match currently ends.
  std::size_t at = 0;
  std::size_t in = 0;
  std::size_t star = std::string_view::npos;
  std::size_t resume = 0;
  while (at < name.size()) {
    if (in < glob.size() && (glob[in] == '?' || lowerAscii(glob[in]) == lowerAscii(name[at]))) {
      ++at;
      ++in;
    } else if (in < glob.size() && glob[in] == '*') {
      star = in++;
      resume = at;
    } else if (star != std::string_view::npos) {
      in = star + 1;
      // Backtracking: the last '*' takes one more name character. For "a.b.mvr" against "*.mvr",
      // the star finally covers "a.b" and ".mvr" matches the rest.
      at = ++resume;
    } else {
      return false;
    }
  }
  while (in < glob.size() && glob[in] == '*') ++in;
  return in == glob.size();
}

}  // namespace

std::span<const FileFilter> mainFilters() { return kMainFilters; }

std::span<const ToolButton> toolButtons() { return kToolButtons; }

// The pattern is split at each ';'. Empty globs, such as the one after a trailing ';', are
// skipped. An empty pattern matches nothing.
bool matchesFilter(const std::string& fileName, const std::string& pattern) {
  std::string_view rest = pattern;
  while (!rest.empty()) {
    const std::size_t end = rest.find(';');
    const std::string_view glob = rest.substr(0, end);
    // "*.*" is every file, with or without a dot, as the open dialog had it.
    if (glob == "*.*" || (!glob.empty() && matchesGlob(fileName, glob))) return true;
    if (end == std::string_view::npos) break;
    rest.remove_prefix(end + 1);
  }
  return false;
}

}  // namespace frontend
