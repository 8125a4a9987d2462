/*
 * Checks the profile file: saveProfiles writes the profile list and the selected index as INI
 * sections, and loadProfiles reads them back. Saving first writes a ".partial" file beside the
 * profile file, then moves the current file to the backup name and the new one over it. The
 * failure tests break each of these steps and check that the earlier files stay as they were.
 * Where the new text could not be moved into place, it stays in the .partial file, whose path the
 * message names. The load tests feed hand-written files to check defaults, clamping and where
 * reading stops.
 */
#include "varnel/profile_store.h"

#include <gtest/gtest.h>
#include <filesystem>

#include "varnel/standard_functions.h"
#include "tests/support/temp_dir.h"

namespace varnel {
namespace {

class ProfileStoreTest : public ::testing::Test {
 protected:
  // Both paths lie in the fixture's own temporary folder, so every test starts without a profile
  // file or a backup.
  std::string ini() const { return dir_.file("Profiles.ini"); }
  std::string old() const { return dir_.file("Profiles.old"); }

  // Saves one profile "Kept" and returns the text of the file.
  std::string saveKeptProfile() const;
  // A failed save of the profile "New" left the file as it was and the new
  // profiles beside it, named in the message.
  void expectNewProfileKeptAside(const Status& saved, const std::string& before) const;

  zet::testing::TempDir dir_;
};

// The paths are built from the name, so every field differs between profiles and a value read from
// the wrong section shows up.
UnitProfile profile(const std::string& name, std::int16_t weapon, std::int16_t offset, std::int16_t type) {
  UnitProfile p;
  p.Name = name;
  p.SourceFile = "/sprites/" + name + "/unit000.bmp";
  p.OutputFile = "/out/" + name + "0000.bmp";
  p.Weapon = weapon;
  p.WeaponOffsetY = offset;
  p.UnitType = type;
  return p;
}

std::string ProfileStoreTest::saveKeptProfile() const {
  // EXPECT rather than ASSERT, since gtest's ASSERT macros only compile in functions that return
  // void.
  EXPECT_TRUE(saveProfiles(ini(), old(), {profile("Kept", 0, 0, 0)}, 0).ok());
  return zet::testing::readFile(ini());
}

void ProfileStoreTest::expectNewProfileKeptAside(const Status& saved, const std::string& before) const {
  EXPECT_FALSE(saved.ok());
  EXPECT_EQ(zet::testing::readFile(ini()), before);
  // The message must quote the full path of the .partial file so the user can find the unsaved
  // profiles.
  EXPECT_NE(saved.message().find("\"" + ini() + ".partial\""), std::string::npos) << saved.message();
  // Loading the .partial file proves it holds the complete new list, not a fragment.
  const StoredProfiles kept = loadProfiles(ini() + ".partial");
  ASSERT_EQ(kept.profiles.size(), 1u);
  EXPECT_EQ(kept.profiles[0].Name, "New");
}

// Compares the six stored fields one by one, so a failure names the field that differs.
void expectSame(const UnitProfile& a, const UnitProfile& b) {
  EXPECT_EQ(a.Name, b.Name);
  EXPECT_EQ(a.SourceFile, b.SourceFile);
  EXPECT_EQ(a.OutputFile, b.OutputFile);
  EXPECT_EQ(a.Weapon, b.Weapon);
  EXPECT_EQ(a.WeaponOffsetY, b.WeaponOffsetY);
  EXPECT_EQ(a.UnitType, b.UnitType);
}

TEST_F(ProfileStoreTest, MissingFileGivesNoProfiles) {
  const StoredProfiles stored = loadProfiles(ini());
  EXPECT_TRUE(stored.status.ok());
  EXPECT_TRUE(stored.profiles.empty());
  // A missing file is not an error: the list is empty and the selected index defaults to 0.
  EXPECT_EQ(stored.selectedProfile, 0);
}

TEST_F(ProfileStoreTest, SaveAndLoadKeepEveryFieldAndTheOrder) {
  const std::vector<UnitProfile> saved = {profile("Muton", 2, -3, 0), profile("Floater", 16, 10, 2)};
  ASSERT_TRUE(saveProfiles(ini(), old(), saved, 1).ok());
  const StoredProfiles loaded = loadProfiles(ini());
  ASSERT_TRUE(loaded.status.ok());
  ASSERT_EQ(loaded.profiles.size(), 2u);
  expectSame(loaded.profiles[0], saved[0]);
  expectSame(loaded.profiles[1], saved[1]);
  EXPECT_EQ(loaded.selectedProfile, 1);

  // Sections follow each other as [Profiles], the profiles in list order, [General].
  const std::string text = zet::testing::readFile(ini());
  EXPECT_LT(text.find("[Profiles]"), text.find("[Muton]"));
  EXPECT_LT(text.find("[Muton]"), text.find("[Floater]"));
  EXPECT_LT(text.find("[Floater]"), text.find("[General]"));
  // Negative numbers are stored with their sign.
  EXPECT_NE(text.find("WeaponOffsetY=-3"), std::string::npos);
}

TEST_F(ProfileStoreTest, SavingKeepsOneBackupGeneration) {
  ASSERT_TRUE(saveProfiles(ini(), old(), {profile("First", 0, 0, 0)}, 0).ok());
  // The first save has no earlier file to move, so no backup appears.
  EXPECT_FALSE(std::filesystem::exists(old()));
  ASSERT_TRUE(saveProfiles(ini(), old(), {profile("Second", 0, 0, 0)}, 0).ok());
  ASSERT_TRUE(saveProfiles(ini(), old(), {profile("Third", 0, 0, 0)}, 0).ok());
  EXPECT_EQ(loadProfiles(ini()).profiles.at(0).Name, "Third");
  // The third save replaced the backup, so only the file from the save just before survives as
  // Profiles.old.
  EXPECT_EQ(loadProfiles(old()).profiles.at(0).Name, "Second");
  // A successful save leaves no .partial file behind.
  EXPECT_FALSE(std::filesystem::exists(ini() + ".partial"));
}

TEST_F(ProfileStoreTest, FailedSaveLeavesTheFilesAsTheyWere) {
  ASSERT_TRUE(saveProfiles(ini(), old(), {profile("Kept", 0, 0, 0)}, 0).ok());
  const std::string before = zet::testing::readFile(ini());
  // A folder in the way of the new file makes writing it fail.
  std::filesystem::create_directories(ini() + ".partial/blocked");
  const Status saved = saveProfiles(ini(), old(), {profile("Lost", 0, 0, 0)}, 0);
  EXPECT_FALSE(saved.ok());
  EXPECT_NE(saved.message().find("could not be saved"), std::string::npos);
  EXPECT_EQ(zet::testing::readFile(ini()), before);
  // Writing failed before the backup step, so no backup was made.
  EXPECT_FALSE(std::filesystem::exists(old()));
}

TEST_F(ProfileStoreTest, FailedFinalMoveKeepsTheProfileFileAndTheNewProfiles) {
  const std::string before = saveKeptProfile();
  // Passes every move to the real moveFileOver except the one onto the profile file, which returns
  // false without moving; this breaks only the last step of the save.
  const MoveFileOver nothingLandsOnTheProfileFile = [&](const std::string& from, const std::string& to) {
    return to != ini() && moveFileOver(from, to);
  };
  expectNewProfileKeptAside(saveProfiles(ini(), old(), {profile("New", 0, 0, 0)}, 0, nothingLandsOnTheProfileFile),
                            before);
}

TEST_F(ProfileStoreTest, FailedBackupKeepsBothFilesAndTheNewProfiles) {
  const std::string before = saveKeptProfile();
  // A folder that is not empty cannot be replaced by the backup.
  std::filesystem::create_directories(old() + "/blocked");
  const Status saved = saveProfiles(ini(), old(), {profile("New", 0, 0, 0)}, 0);
  EXPECT_NE(saved.message().find("the backup"), std::string::npos) << saved.message();
  expectNewProfileKeptAside(saved, before);
  // The folder that blocked the backup is left untouched.
  EXPECT_TRUE(std::filesystem::exists(old() + "/blocked"));
}

TEST_F(ProfileStoreTest, MakesTheMissingFolderOfTheProfileFile) {
  const std::string nested = dir_.file("config/varnel/Profiles.ini");
  // Neither folder exists before the save; saveProfiles creates them.
  ASSERT_TRUE(saveProfiles(nested, dir_.file("config/varnel/Profiles.old"), {profile("A", 0, 0, 0)}, 0).ok());
  EXPECT_EQ(loadProfiles(nested).profiles.at(0).Name, "A");
}

// The whole file is written in one go; it must read exactly as writing each
// value on its own would have left it, equal names sharing one section.
TEST_F(ProfileStoreTest, SavedTextIsWhatWritingEachValueGives) {
  // The list holds an exact duplicate ("b"), a name that differs from it only in case ("B") and a
  // lowercase "general". This checks that the single write merges sections exactly as the
  // one-value-at-a-time writes below do.
  const std::vector<UnitProfile> profiles = {profile("b", 1, 0, 0), profile("a", 2, -1, 1), profile("B", 3, 5, 2),
                                             profile("b", 4, 0, 3), profile("general", 5, 0, 0)};
  ASSERT_TRUE(saveProfiles(ini(), old(), profiles, 3).ok());
  const std::string oneByOne = dir_.file("one-by-one.ini");
  for (std::size_t k = 0; k < profiles.size(); ++k) {
    const UnitProfile& p = profiles[k];
    // The Profiles keys are the list positions, and each name appears once per position even when
    // its section is shared.
    IniWrite("Profiles", NumToStr(static_cast<std::int64_t>(k), 1), p.Name, oneByOne);
    IniWrite(p.Name, "OutputFile", p.OutputFile, oneByOne);
    IniWrite(p.Name, "SourceFile", p.SourceFile, oneByOne);
    IniWrite(p.Name, "Weapon", NumToStr(p.Weapon, 1), oneByOne);
    IniWrite(p.Name, "WeaponOffsetY", NumToStr(p.WeaponOffsetY, 1), oneByOne);
    IniWrite(p.Name, "UnitType", NumToStr(p.UnitType, 1), oneByOne);
  }
  IniWrite("General", "SelectedProfile", "3", oneByOne);
  EXPECT_EQ(zet::testing::readFile(ini()), zet::testing::readFile(oneByOne));

  const StoredProfiles loaded = loadProfiles(ini());
  ASSERT_EQ(loaded.profiles.size(), 5u);
  EXPECT_EQ(loaded.profiles[0].Weapon, 4);  // the "b" saved last, and "B" shares its section
  // The second "b" reads back the same merged section as the first.
  EXPECT_EQ(loaded.profiles[3].Weapon, 4);
  EXPECT_EQ(loaded.profiles[2].Weapon, 4);
  EXPECT_EQ(loaded.selectedProfile, 3);
}

TEST_F(ProfileStoreTest, RefusesNamesAProfileFileCannotHold) {
  const Status saved = saveProfiles(ini(), old(), {profile("a]b", 0, 0, 0)}, 0);
  EXPECT_FALSE(saved.ok());
  EXPECT_NE(saved.message().find("could not be saved"), std::string::npos);
  // The bad name is refused before anything is written, so no file is created.
  EXPECT_FALSE(std::filesystem::exists(ini()));
}

TEST_F(ProfileStoreTest, ReadsDefaultsStopsAtAnEmptyNameAndClampsNumbers) {
  // Entry 2 is empty, so "Lost" is never read. The section [odd] matches "Odd" regardless of case.
  // The later lowercase weapon=1 does not change the clamped Weapon. The ';' ends the SourceFile
  // value, and "abc" gives no number, so the selected index falls back to 0.
  zet::testing::writeFile(ini(),
                          "[Profiles]\r\n0=Odd\r\n1=Bare\r\n2=\r\n3=Lost\r\n"
                          "[odd]\r\nWeapon=99\r\nWeaponOffsetY=-40\r\nUnitType=2.5\r\nSourceFile=/a;b\r\n"
                          "weapon=1\r\n[Lost]\r\nWeapon=1\r\n[ODD]\r\nOutputFile=hidden\r\n"
                          "[General]\r\nSelectedProfile=abc\r\n");
  const StoredProfiles loaded = loadProfiles(ini());
  ASSERT_EQ(loaded.profiles.size(), 2u);
  const UnitProfile& odd = loaded.profiles[0];
  // 99 is clamped to the top of the weapon range, 16.
  EXPECT_EQ(odd.Weapon, 16);
  // -40 is clamped to the bottom of the offset range, -10.
  EXPECT_EQ(odd.WeaponOffsetY, -10);
  EXPECT_EQ(odd.UnitType, 2);  // halves round to even
  EXPECT_EQ(odd.SourceFile, "/a");
  EXPECT_EQ(odd.OutputFile, "");  // a repeated section is never read
  const UnitProfile& bare = loaded.profiles[1];
  // "Bare" has no section, so every field keeps its default.
  EXPECT_EQ(bare.Weapon, 0);
  EXPECT_EQ(bare.WeaponOffsetY, 0);
  EXPECT_EQ(bare.UnitType, 0);
  EXPECT_EQ(bare.OutputFile, "");
  EXPECT_EQ(loaded.selectedProfile, 0);
}

TEST_F(ProfileStoreTest, UnreadableFileIsReported) {
  // A folder at the file's path exists but cannot be read as a file, which is reported instead of
  // being treated as a missing file.
  std::filesystem::create_directory(ini());
  const StoredProfiles loaded = loadProfiles(ini());
  EXPECT_FALSE(loaded.status.ok());
  EXPECT_NE(loaded.status.message().find("cannot be read"), std::string::npos);
  EXPECT_TRUE(loaded.profiles.empty());
}

TEST(StoredNumber, TakesTheLeadingDecimalNumber) {
  struct Case {
    const char* text;
    std::int16_t expected;
  };
  for (const Case& c : {Case{"7", 7}, Case{" -3", -3}, Case{"+4x", 4}, Case{"3.5", 4}, Case{"2.5", 2},
                        Case{"-2.5", -2}, Case{"x", 0}, Case{"", 0}, Case{"-", 0}, Case{".5", 0},
                        Case{"99999999999", 100}, Case{"-99999", -100}}) {
    // Leading spaces and a sign are accepted, and reading stops at the first non-digit. A fraction
    // rounds half to even: 3.5 becomes 4, while 2.5 and -2.5 become 2 and -2. Text without a
    // leading digit, such as ".5" or "-", gives 0. Results outside -100..100, even ones too large
    // for the type, are clamped to the nearer bound.
    EXPECT_EQ(storedNumber(c.text, -100, 100), c.expected) << c.text;
  }
}

}  // namespace
}  // namespace varnel
