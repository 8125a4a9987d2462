/*
 * Holds the profiles in one vector whose last element is always the template entry, so the real
 * profiles fill indices 0 to profileCount()-1. The constructors sort and then add the template.
 * Renaming the template or cloning fills the last slot and then appends a new template. remove
 * erases only real profiles.
 */
#include "varnel/profile_list.h"

#include <algorithm>
#include <stdexcept>

#include "varnel/profile_names.h"
#include "varnel/standard_functions.h"

namespace varnel {

// The one default element becomes the template, so an empty list still has an entry to show.
ProfileList::ProfileList() : entries_(1) { appendTemplateProfile(false); }

namespace {

// Character-code order of the names. A stable sort by it keeps profiles of
// equal names in file order, as pairwise swapping of neighbours does.
bool comesBefore(const UnitProfile& a, const UnitProfile& b) { return a.Name < b.Name; }

}  // namespace

ProfileList::ProfileList(std::vector<UnitProfile> profiles) : entries_(std::move(profiles)) {
  std::stable_sort(entries_.begin(), entries_.end(), comesBefore);
  entries_.emplace_back();
  appendTemplateProfile(false);
}

std::vector<UnitProfile> ProfileList::profiles() const { return {entries_.begin(), entries_.end() - 1}; }

// With grow false the existing last element is overwritten in place, as the constructors need
// right after adding it.
void ProfileList::appendTemplateProfile(bool grow) {
  if (grow) entries_.emplace_back();
  UnitProfile& slot = entries_.back();
  slot.Name = kTemplateProfileName;
  slot.OutputFile.clear();
  slot.SourceFile.clear();
  slot.Weapon = 0;
  slot.UnitType = 0;
}

// Counts the profiles the stable sort will put first: earlier ones whose name is not greater, and
// later ones whose name is strictly less. For names b, a, b, index 0 counts only a and gives 1;
// index 2 counts both others and gives 2.
int ProfileList::indexAfterReload(int index) const {
  if (isTemplate(index)) return index;
  const UnitProfile& selected = entry(index);
  int sortedIndex = 0;
  for (int other = 0; other < profileCount(); ++other) {
    const bool before = other < index ? !comesBefore(selected, entry(other)) : comesBefore(entry(other), selected);
    if (before) ++sortedIndex;
  }
  return sortedIndex;
}

std::string ProfileList::nameProblem(int index, const std::string& name) const {
  std::string problem = profileNameProblem(name);
  if (!problem.empty()) return problem;
  for (int other = 0; other < profileCount(); ++other) {
    // Sections are found without regard to case, so such names would share one.
    if (other != index && equalsIgnoringCase(entry(other).Name, name)) return "another profile has that name";
  }
  return {};
}

bool ProfileList::rename(int index, const std::string& name) {
  UnitProfile& profile = entry(index);
  if (profile.Name == name) return false;
  profile.Name = name;
  if (!isTemplate(index)) return false;
  appendTemplateProfile(true);
  return true;
}

int ProfileList::clone(int index) {
  if (index < 0 || index >= profileCount()) throw std::out_of_range("only a real profile can be cloned");
  const std::string base = entry(index).Name + " Clone";
  std::string name = base;
  // Tries "X Clone", then "X Clone 2", "X Clone 3" and so on; index -1 checks against every real
  // profile.
  for (int suffix = 2; !nameProblem(-1, name).empty(); ++suffix) name = base + " " + std::to_string(suffix);
  // The copy takes the template's slot, so it sits just before the template appended next.
  entries_.back() = entry(index);
  entries_.back().Name = name;
  appendTemplateProfile(true);
  return profileCount() - 1;
}

void ProfileList::remove(int index) {
  if (index < 0 || index >= profileCount()) throw std::out_of_range("only a real profile can be deleted");
  entries_.erase(entries_.begin() + index);
}

}  // namespace varnel
