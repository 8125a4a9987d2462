// The settings table and its way through the profile strings.
#include "frontend/model/settings.h"

#include <array>

#include "platform/profile.h"

namespace frontend {
namespace {

struct TextKey {
  const char* key;
  std::string Settings::*member;
};

// In the order they are written back.
constexpr std::array<TextKey, 8> kTextKeys{{
    {"Path", &Settings::path},
    {"MovraComp", &Settings::movraComp},
    {"MovraMix", &Settings::movraMix},
    {"PelkoComp", &Settings::pelkoComp},
    {"PelkoMix", &Settings::pelkoMix},
    {"MovraPlay", &Settings::movraPlay},
    {"PelkoPlay", &Settings::pelkoPlay},
    {"MovraConv", &Settings::movraConv},
}};

struct NumberKey {
  const char* key;
  int Settings::*member;
};

constexpr std::array<NumberKey, 4> kNumberKeys{{
    {"X", &Settings::x},
    {"Y", &Settings::y},
    {"W", &Settings::width},
    {"H", &Settings::height},
}};

bool isBlank(char c) { return static_cast<unsigned char>(c) <= ' '; }

// A value is read back trimmed and without one pair of enclosing quotes; a
// switch string like "a" /x "b" or one with blanks at an end is stored inside
// one more pair so that it reads back unchanged.
std::string storedForm(const std::string& value) {
  if (value.empty()) return value;
  const bool enclosed = value.size() >= 2 && value.front() == '"' && value.back() == '"';
  if (!enclosed && !isBlank(value.front()) && !isBlank(value.back())) return value;
  return '"' + value + '"';
}

}  // namespace

Settings readSettings(const std::string& iniFile) {
  Settings settings;
  for (const TextKey& key : kTextKeys) {
    settings.*key.member = platform::profileString(iniFile, kSettingsSection, key.key, settings.*key.member);
  }
  for (const NumberKey& key : kNumberKeys) {
    settings.*key.member = platform::profileInt(iniFile, kSettingsSection, key.key, settings.*key.member);
  }
  return settings;
}

bool writeSettings(const std::string& iniFile, const Settings& settings) {
  bool written = true;
  for (const TextKey& key : kTextKeys) written &= writeSetting(iniFile, key.key, settings.*key.member);
  for (const NumberKey& key : kNumberKeys) {
    written &= writeSetting(iniFile, key.key, std::to_string(settings.*key.member));
  }
  return written;
}

std::string readSetting(const std::string& iniFile, const std::string& key, const std::string& defaultValue) {
  return platform::profileString(iniFile, kSettingsSection, key, defaultValue);
}

bool writeSetting(const std::string& iniFile, const std::string& key, const std::string& value) {
  return platform::writeProfileString(iniFile, kSettingsSection, key, storedForm(value));
}

}  // namespace frontend
