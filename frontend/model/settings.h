// The front end's settings in win.ini, section "Zet Video Tools": read once
// at start, written back when the main window closes. Switch strings are
// kept whole, however long.
#pragma once

#include <string>

namespace frontend {

inline constexpr const char* kSettingsSection = "Zet Video Tools";

struct Settings {
  std::string movraComp;
  std::string movraMix;
  std::string pelkoComp = "/l104";
  std::string pelkoMix = "/l104";
  std::string movraPlay;
  std::string pelkoPlay;
  std::string movraConv = "/z";
  std::string path;  // the file list's folder, where tools run
  int x = 100;
  int y = 100;
  int width = 0;  // 0: the window's own size is not yet known
  int height = 0;
};

// A missing or unreadable file gives the defaults.
Settings readSettings(const std::string& iniFile);
// Path, the seven switch strings, then X, Y, W, H; false when a write failed.
bool writeSettings(const std::string& iniFile, const Settings& settings);

// The keys written while the program runs (MovraQuickPlay, PelkoQuickPlay,
// LastVersionCheckDate) and read only where they are used.
std::string readSetting(const std::string& iniFile, const std::string& key, const std::string& defaultValue);
bool writeSetting(const std::string& iniFile, const std::string& key, const std::string& value);

}  // namespace frontend
