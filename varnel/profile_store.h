// Profiles.ini: the profile names in [Profiles], one section per profile, and
// the entry selected when the program last closed in [General].
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "varnel/status.h"
#include "varnel/unit_profile.h"

namespace varnel {

struct StoredProfiles {
  Status status = Status::success();  // a failure still leaves an empty list to work with
  std::vector<UnitProfile> profiles;   // in file order
  int selectedProfile = 0;
};

// A missing file gives no profiles. Stored numbers are clamped to the ranges of
// the weapon and unit-type tables and of the offset slider.
StoredProfiles loadProfiles(const std::string& iniPath);

// Moves the file `from` over `to` in one step; true when it did.
using MoveFileOver = std::function<bool(const std::string& from, const std::string& to)>;
bool moveFileOver(const std::string& from, const std::string& to);

// Writes the new file beside iniPath, copies the previous file to backupPath
// and then moves the new one over it, so that iniPath always holds a whole
// file. On failure iniPath and backupPath are as they were, and the new
// profiles stay in the file beside iniPath that the message names. A previous
// file that cannot be read is moved to backupPath instead of copied.
Status saveProfiles(const std::string& iniPath, const std::string& backupPath,
                    const std::vector<UnitProfile>& profiles, int selectedProfile,
                    const MoveFileOver& moveOver = moveFileOver);

// The leading decimal number of text (0 when there is none), rounded half to
// even and clamped to [minimum, maximum].
std::int16_t storedNumber(const std::string& text, int minimum, int maximum);

}  // namespace varnel
