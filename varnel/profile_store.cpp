/*
 * Reads and writes the profile file through IniSections. [Profiles] maps the keys 0, 1, 2 and on
 * to profile names, each name is also the section that holds that profile's paths and numbers, and
 * [General] holds the selected index. loadProfiles reads the keys in order until one is missing
 * and parses each number with storedNumber. saveProfiles writes a partial file, keeps the previous
 * file as a backup and then moves the partial file into place through the moveOver it is given.
 */
#include "varnel/profile_store.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "platform/file.h"
#include "varnel/file_bytes.h"
#include "varnel/ini_sections.h"
#include "varnel/standard_functions.h"
#include "varnel/unit_tables.h"

namespace varnel {

namespace {

constexpr const char* kProfilesSection = "Profiles";
constexpr const char* kGeneralSection = "General";
constexpr const char* kSelectedProfileKey = "SelectedProfile";

// The backup is copied through memory; a profile file is far smaller, and a
// larger file is moved aside as an unreadable one is.
constexpr std::size_t kLargestCopiedProfileFile = 64u << 20;

bool isReadable(const std::string& path) {
  if (!platform::isRegularFile(path.c_str())) return false;
  const platform::FileHandle file = platform::openFile(path.c_str(), {});
  if (file == platform::kInvalidFile) return false;
  platform::closeFile(file);
  return true;
}

// Missing keys fall back to the defaults given here, and each number is clamped to the range of
// its table or slider.
UnitProfile readProfile(const IniSections& ini, const std::string& name) {
  UnitProfile profile;
  profile.Name = name;
  profile.OutputFile = ini.read(name, "OutputFile", "");
  profile.SourceFile = ini.read(name, "SourceFile", "");
  profile.Weapon = storedNumber(ini.read(name, "Weapon", "0"), 0, kWeaponCount - 1);
  profile.WeaponOffsetY = storedNumber(ini.read(name, "WeaponOffsetY", "0"), kMinWeaponOffsetY, kMaxWeaponOffsetY);
  profile.UnitType = storedNumber(ini.read(name, "UnitType", "0"), 0, kUnitTypeCount - 1);
  return profile;
}

// The profile's name is its section, so the position key is the only record of list order.
void writeProfile(IniSections& ini, int position, const UnitProfile& profile) {
  const std::string& section = profile.Name;
  ini.write(kProfilesSection, NumToStr(position, 1), profile.Name);
  ini.write(section, "OutputFile", profile.OutputFile);
  ini.write(section, "SourceFile", profile.SourceFile);
  ini.write(section, "Weapon", NumToStr(profile.Weapon, 1));
  ini.write(section, "WeaponOffsetY", NumToStr(profile.WeaponOffsetY, 1));
  ini.write(section, "UnitType", NumToStr(profile.UnitType, 1));
}

// An empty optional from ini.text() makes saveProfiles report that the content cannot be stored.
std::optional<std::string> profileFileText(const std::vector<UnitProfile>& profiles, int selectedProfile) {
  IniSections ini;
  for (std::size_t k = 0; k < profiles.size(); ++k) writeProfile(ini, static_cast<int>(k), profiles[k]);
  ini.write(kGeneralSection, kSelectedProfileKey, NumToStr(selectedProfile, 1));
  return ini.text();
}

Status notSaved(const std::string& reason) { return Status::failure("The profiles could not be saved: " + reason); }

// After the new file is written, a failure leaves it for the user to find.
Status notSavedButKept(const std::string& reason, const std::string& iniPath, const std::string& partial) {
  return notSaved(reason + " \"" + iniPath + "\" still holds the profiles as they were; the profiles as they are now are in \"" +
                  partial + "\".");
}

}  // namespace

// Skips leading blanks, keeps one sign, then takes digits with at most one decimal point and stops
// at the first other character. " 2.5kg" gives 2.5, rounded to 2; "3.5" gives 4; "1e3" stops at e
// and gives 1. "-" or "." has no digit and returns 0 without clamping.
std::int16_t storedNumber(const std::string& text, int minimum, int maximum) {
  std::size_t position = 0;
  while (position < text.size() && isBlank(text[position])) ++position;
  std::string number;
  if (position < text.size() && (text[position] == '-' || text[position] == '+')) number += text[position++];
  bool seenDigit = false;
  bool seenPoint = false;
  for (; position < text.size(); ++position) {
    const char c = text[position];
    if (c >= '0' && c <= '9') {
      seenDigit = true;
    } else if (c == '.' && !seenPoint) {
      seenPoint = true;
    } else {
      break;
    }
    number += c;
  }
  if (!seenDigit) return 0;
  // The default rounding mode of nearbyint rounds halves to even.
  const double value = std::nearbyint(std::strtod(number.c_str(), nullptr));
  // Clamping the double before the cast keeps the int16 conversion in range whenever the bounds
  // are.
  return static_cast<std::int16_t>(std::clamp(value, static_cast<double>(minimum), static_cast<double>(maximum)));
}

StoredProfiles loadProfiles(const std::string& iniPath) {
  StoredProfiles stored;
  // A missing file is not an error; the result is empty and successful.
  if (!platform::fileExists(iniPath.c_str())) return stored;
  if (!isReadable(iniPath)) {
    stored.status = Status::failure("The profile file \"" + iniPath +
                                    "\" cannot be read, so no profiles were loaded. When the profiles are "
                                    "saved, that file is kept as the backup Profiles.old.");
    return stored;
  }
  const IniSections ini = IniSections::load(iniPath);
  // Keys are read from 0 upward, and the first empty or missing one ends the list, so profiles
  // after a gap are not loaded.
  for (int k = 0;; ++k) {
    const std::string name = ini.read(kProfilesSection, NumToStr(k, 1), "");
    if (name.empty()) break;
    stored.profiles.push_back(readProfile(ini, name));
  }
  // Clamped only to the int16 range, not to the number of profiles loaded.
  stored.selectedProfile = storedNumber(ini.read(kGeneralSection, kSelectedProfileKey, "0"),
                                        std::numeric_limits<std::int16_t>::min(),
                                        std::numeric_limits<std::int16_t>::max());
  return stored;
}

bool moveFileOver(const std::string& from, const std::string& to) {
  return platform::renameFile(from.c_str(), to.c_str()) == platform::FsResult::Ok;
}

Status saveProfiles(const std::string& iniPath, const std::string& backupPath,
                    const std::vector<UnitProfile>& profiles, int selectedProfile, const MoveFileOver& moveOver) {
  const std::optional<std::string> text = profileFileText(profiles, selectedProfile);
  if (!text) return notSaved("a profile name or path holds what a profile file cannot store.");
  if (Status folder = createFolder(GetFolder(iniPath)); !folder) return notSaved(folder.message());
  const std::string partial = partialFileName(iniPath);
  if (!platform::replaceFileContents(partial.c_str(), *text)) {
    // Removes whatever part of the partial file was written, so this failure leaves nothing beside
    // iniPath.
    platform::deleteFile(partial.c_str());
    return notSaved("\"" + partial + "\" cannot be written.");
  }

  // The previous file stays in place until the new one replaces it in one
  // step, so that a failure at any point leaves a whole profile file.
  bool movedAside = false;
  if (platform::fileExists(iniPath.c_str())) {
    // A readable previous file is copied, so iniPath stays whole until the final move. One that
    // cannot be read, or is over the copy limit, is moved aside instead and moved back if the
    // final move fails.
    if (const std::optional<std::string> previous = readFileBytes(iniPath, kLargestCopiedProfileFile)) {
      if (!platform::replaceFileContents(backupPath.c_str(), *previous)) {
        return notSavedButKept("the backup \"" + backupPath + "\" cannot be written.", iniPath, partial);
      }
    } else if (moveOver(iniPath, backupPath)) {
      movedAside = true;
    } else {
      return notSavedButKept("\"" + iniPath + "\" cannot be moved to \"" + backupPath + "\".", iniPath, partial);
    }
  }
  if (!moveOver(partial, iniPath)) {
    if (movedAside) moveOver(backupPath, iniPath);
    return notSavedButKept("\"" + iniPath + "\" cannot be replaced.", iniPath, partial);
  }
  return Status::success();
}

}  // namespace varnel
