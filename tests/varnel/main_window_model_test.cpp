/*
 * Exercises MainWindowModel through its public actions. ScriptedDialogs stands in for the user,
 * and a temporary folder holds the profiles file and its backup. Tests save a profile list with
 * saveProfilesNamed, build the model with loaded(), drive it, then call unload(). That saves the
 * list, which is read back with loadProfiles or a fresh model. The list ends with a template entry
 * named "New profile"; typing a name into it creates a profile. The tests cover sorting, the
 * remembered selection, name checks, file choices and output creation.
 */
#include "varnel/main_window_model.h"

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>

#include "varnel/profile_store.h"
#include "varnel/standard_functions.h"
#include "tests/varnel/support/synthetic_sprite_set.h"
#include "tests/support/temp_dir.h"

namespace varnel {
namespace {

// Records every message and every file prompt, and answers prompts from a queue. An empty queue
// answers nullopt, like a cancelled dialog.
class ScriptedDialogs : public UserDialogs {
 public:
  void showMessage(const std::string& text) override { messages.push_back(text); }
  std::optional<std::string> chooseFile(const std::string& title, const std::string& filter,
                                        const std::string& presetPath) override {
    // Joins title, filter and preset path with " | " so a test can compare a whole prompt at once.
    titles.push_back(title + " | " + filter + " | " + presetPath);
    if (answers.empty()) return std::nullopt;
    std::optional<std::string> answer = answers.front();
    answers.pop_front();
    return answer;
  }

  std::vector<std::string> messages;
  std::vector<std::string> titles;
  std::deque<std::optional<std::string>> answers;
};

class MainWindowModelTest : public ::testing::Test {
 protected:
  // Both folder arguments point at the temporary folder, so the profile files land there.
  MainWindowModelTest() : folders_(foldersFor(dir_.path().string(), dir_.path().string())) {}

  // load() must run before the model is used; it reads the profiles file and may report problems
  // through dialogs_.
  std::unique_ptr<MainWindowModel> loaded() {
    auto model = std::make_unique<MainWindowModel>(folders_, dialogs_);
    model->load();
    return model;
  }

  std::vector<std::string> names(const MainWindowModel& model) const {
    std::vector<std::string> result;
    for (int i = 0; i < model.profiles().entryCount(); ++i) result.push_back(model.profiles().entry(i).Name);
    return result;
  }

  // Profiles are written in the given order. The selected index is stored as given, without regard
  // to how the list sorts on load.
  void saveProfilesNamed(const std::vector<std::string>& profileNames, int selected) {
    std::vector<UnitProfile> profiles;
    for (const std::string& name : profileNames) {
      UnitProfile p;
      p.Name = name;
      profiles.push_back(p);
    }
    ASSERT_TRUE(saveProfiles(folders_.ProfilesIni, folders_.ProfilesOld, profiles, selected).ok());
  }

  zet::testing::TempDir dir_;
  VarnelFolders folders_;
  ScriptedDialogs dialogs_;
};

TEST_F(MainWindowModelTest, WithoutProfilesTypingANameCreatesOne) {
  auto model = loaded();
  // A fresh start has only the template, with its controls and Go off, ra2Background on and no
  // palette conversion.
  EXPECT_EQ(names(*model), std::vector<std::string>{"New profile"});
  EXPECT_FALSE(model->profileControlsEnabled());
  EXPECT_FALSE(model->goEnabled());
  EXPECT_TRUE(model->options().ra2Background);
  EXPECT_EQ(model->options().palette, ConversionPalette::None);

  model->changeProfileName("A");
  // The new profile goes before the template, which stays last, and becomes current.
  EXPECT_EQ(names(*model), (std::vector<std::string>{"A", "New profile"}));
  EXPECT_TRUE(model->profileControlsEnabled());
  EXPECT_EQ(model->currentProfile(), 0);
  model->finishProfileName();
  EXPECT_TRUE(dialogs_.messages.empty());
}

TEST_F(MainWindowModelTest, StartsOnTheRememberedProfileAndSavesAtUnload) {
  saveProfilesNamed({"b", "B", "a"}, 2);
  auto model = loaded();
  // Loading sorts by byte value, so upper-case "B" comes first, and the stored index 2 then
  // selects "b".
  EXPECT_EQ(names(*model), (std::vector<std::string>{"B", "a", "b", "New profile"}));
  EXPECT_EQ(model->currentProfile(), 2);
  model->changeWeaponOffsetY(-7);
  model->selectWeapon(5);
  model->selectUnitType(4);
  // Unload writes the current profile's edits and its index, and keeps the previous file as
  // ProfilesOld.
  model->unload();
  const StoredProfiles stored = loadProfiles(folders_.ProfilesIni);
  EXPECT_EQ(stored.selectedProfile, 2);
  EXPECT_EQ(stored.profiles.at(2).Name, "b");
  EXPECT_EQ(stored.profiles.at(2).WeaponOffsetY, -7);
  EXPECT_EQ(stored.profiles.at(2).Weapon, 5);
  EXPECT_EQ(stored.profiles.at(2).UnitType, 4);
  EXPECT_TRUE(std::filesystem::exists(folders_.ProfilesOld));
}

TEST_F(MainWindowModelTest, RememberedIndexOutsideTheListSelectsTheFirstEntry) {
  saveProfilesNamed({"a"}, 9);
  // Index 9 is past the list and falls back to 0. Index 1, equal to the profile count, selects the
  // template.
  EXPECT_EQ(loaded()->currentProfile(), 0);
  saveProfilesNamed({"a"}, 1);
  EXPECT_EQ(loaded()->currentProfile(), 1);  // the template
}

TEST_F(MainWindowModelTest, CloneSelectsTheCopyAndAsksForTheNameField) {
  saveProfilesNamed({"Muton"}, 0);
  auto model = loaded();
  model->selectWeapon(2);
  // The clone copies the current profile's settings and takes its name plus " Clone". It goes
  // right after its source and becomes current.
  model->cloneProfile();
  EXPECT_EQ(names(*model), (std::vector<std::string>{"Muton", "Muton Clone", "New profile"}));
  EXPECT_EQ(model->currentProfile(), 1);
  EXPECT_EQ(model->current().Weapon, 2);
  // A focus request is handed out once; the second take finds it cleared.
  EXPECT_EQ(model->takeFocusRequest(), FocusRequest::ProfileNameAtEnd);
  EXPECT_EQ(model->takeFocusRequest(), FocusRequest::None);
}

// The list is saved in its own order and sorted when loaded again, so the
// index saved must be the one the selected profile will have then.
TEST_F(MainWindowModelTest, TheSelectedProfileIsSelectedAgainAfterReopening) {
  saveProfilesNamed({"b", "a"}, 0);
  auto model = loaded();
  model->cloneProfile();  // "a Clone" comes before the template, after "b"
  // Clones are not sorted into place until the next load.
  EXPECT_EQ(names(*model), (std::vector<std::string>{"a", "b", "a Clone", "New profile"}));
  // The list is saved as a, b, a Clone. On reload it sorts to a, a Clone, b, so the clone must
  // come back as current.
  model->unload();
  model = loaded();
  EXPECT_EQ(model->current().Name, "a Clone");

  // Renaming does not move an entry, so the list reads a, z, b and index 2 is still "b". After
  // "0", the reload sorts to 0, a, z.
  model->changeProfileName("z");
  model->selectProfile(2);  // "b"
  model->changeProfileName("0");
  model->unload();
  EXPECT_EQ(loaded()->current().Name, "0");
}

TEST_F(MainWindowModelTest, DeletingTheLastProfileSelectsTheTemplate) {
  saveProfilesNamed({"a", "b"}, 0);
  auto model = loaded();
  // Deleting removes the current profile and selects the entry that moves into its place.
  model->deleteProfile();
  EXPECT_EQ(names(*model), (std::vector<std::string>{"b", "New profile"}));
  EXPECT_EQ(model->currentProfile(), 0);
  model->deleteProfile();
  EXPECT_EQ(names(*model), std::vector<std::string>{"New profile"});
  EXPECT_FALSE(model->profileControlsEnabled());
  model->deleteProfile();  // the template stays
  EXPECT_EQ(model->profiles().entryCount(), 1);
}

TEST_F(MainWindowModelTest, RefusedNamesComeBackWithAMessage) {
  saveProfilesNamed({"Muton", "Sectoid"}, 0);
  auto model = loaded();
  // A duplicate name is refused only when editing finishes. A message is shown and the previous
  // name is restored.
  model->changeProfileName("Sectoid");
  model->finishProfileName();
  ASSERT_EQ(dialogs_.messages.size(), 1u);
  EXPECT_NE(dialogs_.messages[0].find("\"Sectoid\" cannot be used: another profile has that name"), std::string::npos);
  EXPECT_EQ(model->current().Name, "Muton");

  model->changeProfileName("Muton 2");
  model->finishProfileName();
  // This name is also refused with a message, so the last accepted name, "Muton 2", stays.
  model->changeProfileName("General");
  model->finishProfileName();
  EXPECT_EQ(model->current().Name, "Muton 2");
  EXPECT_EQ(dialogs_.messages.size(), 2u);

  // A profile that never had a usable name goes again.
  model->selectProfile(2);
  // Typing into the template creates a profile at once, so the count rises to 3 before the name is
  // checked.
  model->changeProfileName("a=b");
  EXPECT_EQ(model->profiles().profileCount(), 3);
  // On refusal the newly created profile is removed and the template is current again.
  model->finishProfileName();
  EXPECT_EQ(names(*model), (std::vector<std::string>{"Muton 2", "Sectoid", "New profile"}));
  EXPECT_EQ(model->currentProfile(), 2);
  EXPECT_FALSE(model->profileControlsEnabled());
}

TEST_F(MainWindowModelTest, FileChoicesFillThePathsAndEnableCreate) {
  std::filesystem::create_directories(dir_.file("sprites"));
  std::filesystem::create_directories(dir_.file("out"));
  testing::writeSpriteSet(dir_.file("sprites/unit"), false);
  auto model = std::make_unique<MainWindowModel>(testing::writeProgramFolders(dir_.path().string()), dialogs_);
  model->load();
  model->changeProfileName("Civilian");
  model->selectUnitType(3);
  // The first answer cancels the source prompt; the next two give the source frame and the output
  // frame.
  dialogs_.answers = {std::nullopt, dir_.file("sprites/unit000.bmp"), dir_.file("out/civ0000.bmp")};
  model->chooseSourceFile();
  // A cancelled prompt leaves the path empty.
  EXPECT_EQ(model->current().SourceFile, "");
  model->chooseSourceFile();
  // Go needs both paths, and only the source is set here.
  EXPECT_FALSE(model->goEnabled());
  model->chooseOutputFile();
  // titles[1] is the second source prompt. Both the first source prompt and the output prompt run
  // with an empty preset path.
  EXPECT_EQ(dialogs_.titles.at(0), "Select Source File (any frame) | Bitmap Files (*.bmp) | ");
  EXPECT_EQ(dialogs_.titles.at(2), "Select Output File (any frame) | Bitmap Files (*.bmp) | ");
  EXPECT_TRUE(model->goEnabled());
  // Before any run the output list holds only its blank entry, since the out folder is empty.
  EXPECT_EQ(model->outputList().items, std::vector<std::string>{" "});

  model->createOutputSequence();
  EXPECT_TRUE(dialogs_.messages.empty()) << dialogs_.messages.front();
  // The sprite set yields 129 frames for unit type 3. The result text names the output folder, not
  // the file.
  EXPECT_EQ(model->createResult(), "Wrote 129 frames of \"Civilian\" to \"" + dir_.file("out") + "\".");
  EXPECT_EQ(model->outputList().items.size(), 1u + 129u);
  EXPECT_EQ(model->outputList().items.at(1), "civ0000.bmp");
  // After a run the first written frame is selected and previewed at the composed width of 94.
  EXPECT_EQ(model->outputSelection(), 1);
  ASSERT_TRUE(model->preview().has_value());
  EXPECT_EQ(model->preview()->width(), 94);
  EXPECT_EQ(model->takeFocusRequest(), FocusRequest::OutputSequence);
  // Selecting the blank entry 0 clears the preview.
  model->selectOutputSequence(0);
  EXPECT_FALSE(model->preview().has_value());

  // An output path in a missing folder turns Go off and cuts the list back to its blank entry.
  model->changeOutputFile(dir_.file("missing/civ0000.bmp"));
  EXPECT_FALSE(model->goEnabled());
  EXPECT_EQ(model->outputList().items.size(), 1u);
}

TEST_F(MainWindowModelTest, FailedRunIsReportedInAMessage) {
  auto model = loaded();
  model->changeProfileName("Celatid");
  model->selectUnitType(6);
  // Unit type 6 makes the run fail with a "no frame layout" message.
  model->createOutputSequence();
  ASSERT_EQ(dialogs_.messages.size(), 1u);
  EXPECT_NE(dialogs_.messages[0].find("no frame layout"), std::string::npos);
  // A failed run still sets a result text, but requests no focus.
  EXPECT_EQ(model->createResult(), "No frames of \"Celatid\" were written.");
  EXPECT_EQ(model->takeFocusRequest(), FocusRequest::None);
}

TEST_F(MainWindowModelTest, UnreadableProfilesAreReportedAndKeptAsBackup) {
  // A directory in place of the profiles file makes it unreadable.
  std::filesystem::create_directory(folders_.ProfilesIni);
  auto model = loaded();
  ASSERT_EQ(dialogs_.messages.size(), 1u);
  EXPECT_NE(dialogs_.messages[0].find("cannot be read"), std::string::npos);
  EXPECT_EQ(names(*model), std::vector<std::string>{"New profile"});
  // Unload moves the unreadable entry aside as ProfilesOld and writes a new profiles file in its
  // place.
  model->unload();
  EXPECT_TRUE(std::filesystem::is_directory(folders_.ProfilesOld));
  EXPECT_TRUE(std::filesystem::is_regular_file(folders_.ProfilesIni));
}

}  // namespace
}  // namespace varnel
