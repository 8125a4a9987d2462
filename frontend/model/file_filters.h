// The file list's filters and the tool panel's buttons: the data the main
// window and every "Browse..." show.
#pragma once

#include <span>
#include <string>

namespace frontend {

struct FileFilter {
  const char* name;
  const char* pattern;  // globs separated by ';', matched without regard to case
};

// Index 1 to 6 in the window's terms: all media, all graphics, all sound,
// Movra files, Pelko files, all files.
std::span<const FileFilter> mainFilters();

// Whether a file name (no folder) matches one of the pattern's globs ('*'
// any run, '?' any one character; ASCII case ignored).
bool matchesFilter(const std::string& fileName, const std::string& pattern);

// The controls of the tool panel.
namespace control {
inline constexpr int kMovra = 149;
inline constexpr int kPelko = 150;
inline constexpr int kAdvancedPlay = 159;
inline constexpr int kMixInSound = 157;
inline constexpr int kConvert = 155;
inline constexpr int kAnalyze = 160;
inline constexpr int kListFiles = 156;
inline constexpr int kFileInfo = 154;
inline constexpr int kSystemInfo = 158;
inline constexpr int kBatch = 153;
inline constexpr int kNewVersion = 161;
inline constexpr int kHelp = 151;
inline constexpr int kQuestions = 152;
inline constexpr int kAbout = 101;
}  // namespace control

struct ToolButton {
  int controlId;
  const char* text;
  const char* label;  // under the two icon buttons, else null
  const char* icon;   // ZETVID or PLKVID for the icon buttons, else null
};

// The tool panel " Zet Video Tools: " in its order.
inline constexpr const char* kToolPanelTitle = " Zet Video Tools: ";
std::span<const ToolButton> toolButtons();

inline constexpr const char* kMainWindowTitle = "Zet Video Tools";
inline constexpr int kPlayButtonId = 1;
inline constexpr const char* kPlayButtonText = "&Play";
inline constexpr int kCloseButtonId = 2;
inline constexpr const char* kCloseButtonText = "Close";
// The most the name box holds, in bytes.
inline constexpr std::size_t kSelectionBytes = 0xFC00;

}  // namespace frontend
