/*
 * Checks ProfileList, which keeps loaded UnitProfile records sorted and always ends with an
 * editable template entry named "New profile". profileCount counts only the named profiles, while
 * entryCount and entry also include the template. Naming the template turns it into a profile and
 * appends a fresh template. Cloning, removing and name checks are tested through indexes into that
 * list.
 */
#include "varnel/profile_list.h"

#include <gtest/gtest.h>

namespace varnel {
namespace {

// Only Name is set; every other field keeps its default, so sorting and naming are tested alone.
UnitProfile named(const std::string& name) {
  UnitProfile profile;
  profile.Name = name;
  return profile;
}

// Reads the entries in index order, the template included, so each expectation ends with "New
// profile".
std::vector<std::string> names(const ProfileList& list) {
  std::vector<std::string> result;
  for (int i = 0; i < list.entryCount(); ++i) result.push_back(list.entry(i).Name);
  return result;
}

TEST(ProfileList, StartsWithTheTemplateOnly) {
  const ProfileList list;
  EXPECT_EQ(list.profileCount(), 0);
  EXPECT_EQ(names(list), std::vector<std::string>{"New profile"});
  EXPECT_TRUE(list.isTemplate(0));
}

TEST(ProfileList, SortsLoadedProfilesByCharacterCode) {
  const ProfileList list({named("b"), named("B"), named("a")});
  // Character-code order puts the uppercase "B" before both lowercase names, and the template
  // stays last whatever the loaded names are.
  EXPECT_EQ(names(list), (std::vector<std::string>{"B", "a", "b", "New profile"}));
}

TEST(ProfileList, NamingTheTemplateMakesAProfileAndANewTemplate) {
  ProfileList list;
  list.entry(0).WeaponOffsetY = 3;
  // The template keeps the WeaponOffsetY of 3 it was given before naming, while the new template
  // appended after it starts at 0.
  EXPECT_TRUE(list.rename(0, "A"));
  EXPECT_EQ(names(list), (std::vector<std::string>{"A", "New profile"}));
  EXPECT_EQ(list.entry(0).WeaponOffsetY, 3);
  EXPECT_EQ(list.entry(1).WeaponOffsetY, 0);
  // A second rename of the entry that is no longer the template returns false, and the profile
  // count stays at one.
  EXPECT_FALSE(list.rename(0, "Ab"));
  EXPECT_EQ(list.profileCount(), 1);
}

TEST(ProfileList, CloneCopiesTheRecordUnderAFreeName) {
  UnitProfile muton = named("Muton");
  muton.SourceFile = "/x/unit000.bmp";
  muton.Weapon = 2;
  muton.WeaponOffsetY = -4;
  ProfileList list({muton});
  // Each clone returns its new index; the second clone finds "Muton Clone" taken and gets the
  // suffix " 2".
  EXPECT_EQ(list.clone(0), 1);
  EXPECT_EQ(list.clone(0), 2);
  EXPECT_EQ(names(list), (std::vector<std::string>{"Muton", "Muton Clone", "Muton Clone 2", "New profile"}));
  EXPECT_EQ(list.entry(1).SourceFile, "/x/unit000.bmp");
  EXPECT_EQ(list.entry(1).Weapon, 2);
  EXPECT_EQ(list.entry(2).WeaponOffsetY, -4);
  // Index 3 is now the template, and cloning it throws.
  EXPECT_THROW(list.clone(3), std::out_of_range);
}

TEST(ProfileList, RemoveMovesTheFollowingEntriesUp) {
  ProfileList list({named("a"), named("b")});
  list.remove(0);
  EXPECT_EQ(names(list), (std::vector<std::string>{"b", "New profile"}));
  list.remove(0);
  EXPECT_EQ(names(list), std::vector<std::string>{"New profile"});
  // With both profiles removed only the template is left at index 0, and it cannot be removed.
  EXPECT_THROW(list.remove(0), std::out_of_range);
}

TEST(ProfileList, RefusesNamesThatDoNotSurviveTheProfileFile) {
  const ProfileList list({named("Muton"), named("Sectoid")});
  struct Case {
    const char* name;
    bool usable;
  };
  for (const Case& c : {Case{"Muton 2", true}, Case{"Muton", true}, Case{"sectoid", false}, Case{"Sectoid", false},
                        Case{"General", false}, Case{"profiles", false}, Case{"", false}, Case{" Muton", false},
                        Case{"Muton ", false}, Case{"a]b", false}, Case{"a=b", false}, Case{"a;b", false},
                        Case{"\"quoted\"", false}, Case{"tab\there", false}, Case{"[x", true},
                        Case{"Général", true}}) {
    // An empty nameProblem means usable. The entry at index 0 may keep its own name, but the other
    // profile's name clashes in any case. Names are also refused if they match the file's Profiles
    // or General section in any case, have outer spaces, or contain ], =, ;, quotes or tabs.
    EXPECT_EQ(list.nameProblem(0, c.name).empty(), c.usable) << c.name;
  }
}

}  // namespace
}  // namespace varnel
