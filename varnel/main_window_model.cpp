/*
 * MainWindowModel holds the window state and answers each event. load restores the profiles and
 * the stored selection, and edits write straight into the selected profile through editable. Most
 * changes then recompute goEnabled_ and the Output Sequence list. selectProfile is the one place
 * where the selection, the accepted name and the profile controls change together, and it is
 * reused after clone, delete and dropped names. Results for the view wait in fields; focus
 * requests are held until takeFocusRequest reads them.
 */
#include "varnel/main_window_model.h"

#include "varnel/profile_store.h"
#include "varnel/sequence_generator.h"
#include "varnel/standard_functions.h"
#include "varnel/unit_tables.h"

namespace varnel {

MainWindowModel::MainWindowModel(VarnelFolders folders, UserDialogs& dialogs)
    : folders_(std::move(folders)), dialogs_(dialogs) {}

void MainWindowModel::load() {
  StoredProfiles stored = loadProfiles(folders_.ProfilesIni);
  if (!stored.status) dialogs_.showMessage(stored.status.message());
  profiles_ = ProfileList(std::move(stored.profiles));
  // A stored index out of range, such as -1 or one past the last entry, falls back to entry 0.
  const bool listed = stored.selectedProfile >= 0 && stored.selectedProfile < profiles_.entryCount();
  selectProfile(listed ? stored.selectedProfile : 0);
}

void MainWindowModel::unload() {
  // The pending name edit is settled first, so a refused name is put back or dropped before
  // saving.
  finishProfileName();
  Status saved = saveProfiles(folders_.ProfilesIni, folders_.ProfilesOld, profiles_.profiles(),
                              profiles_.indexAfterReload(currentProfile_));
  if (!saved) dialogs_.showMessage(saved.message());
}

void MainWindowModel::selectProfile(int index) {
  // An out-of-range index leaves the selection and all derived state untouched.
  if (index < 0 || index >= profiles_.entryCount()) return;
  currentProfile_ = index;
  acceptedName_.reset();
  // The template gets no accepted name, so a profile typed into from the template has none until
  // its name is first accepted.
  if (!profiles_.isTemplate(index)) acceptedName_ = current().Name;
  EnableProfileControls(!profiles_.isTemplate(index));
  UpdateGoButton();
  RefreshOutputList();
}

void MainWindowModel::changeProfileName(const std::string& text) {
  // The controls are enabled only when rename reports success; otherwise they stay as they were.
  if (profiles_.rename(currentProfile_, text)) EnableProfileControls(true);
}

void MainWindowModel::finishProfileName() {
  // There is nothing to check on the template, or when the name equals the last accepted one.
  if (profiles_.isTemplate(currentProfile_) || current().Name == acceptedName_) return;
  const std::string problem = profiles_.nameProblem(currentProfile_, current().Name);
  if (problem.empty()) {
    acceptedName_ = current().Name;
    return;
  }
  dialogs_.showMessage("The profile name \"" + current().Name + "\" cannot be used: " + problem + ".");
  if (acceptedName_) {
    editable().Name = *acceptedName_;
    return;
  }
  // A profile that never had an accepted name is removed, and selecting the same index picks the
  // entry that now sits there.
  profiles_.remove(currentProfile_);
  selectProfile(currentProfile_);
}

void MainWindowModel::changeSourceFile(const std::string& path) {
  editable().SourceFile = path;
  UpdateGoButton();
}

void MainWindowModel::changeOutputFile(const std::string& path) {
  editable().OutputFile = path;
  UpdateGoButton();
  RefreshOutputList();
}

void MainWindowModel::selectUnitType(int index) {
  // Unit type and weapon indexes outside their tables are ignored without a message.
  if (index >= 0 && index < kUnitTypeCount) editable().UnitType = static_cast<std::int16_t>(index);
}

void MainWindowModel::selectWeapon(int index) {
  if (index >= 0 && index < kWeaponCount) editable().Weapon = static_cast<std::int16_t>(index);
}

void MainWindowModel::changeWeaponOffsetY(int offset) {
  if (offset >= kMinWeaponOffsetY && offset <= kMaxWeaponOffsetY) {
    editable().WeaponOffsetY = static_cast<std::int16_t>(offset);
  }
}

void MainWindowModel::chooseFileFor(const std::string& title, bool source) {
  const std::string& preset = source ? current().SourceFile : current().OutputFile;
  const std::optional<std::string> chosen = dialogs_.chooseFile(title, kBitmapFilter, preset);
  // A cancelled dialog changes nothing.
  if (!chosen) return;
  if (source) {
    changeSourceFile(*chosen);
  } else {
    changeOutputFile(*chosen);
  }
}

void MainWindowModel::chooseSourceFile() { chooseFileFor("Select Source File (any frame)", true); }

void MainWindowModel::chooseOutputFile() { chooseFileFor("Select Output File (any frame)", false); }

void MainWindowModel::cloneProfile() {
  if (profiles_.isTemplate(currentProfile_)) return;
  // clone returns the new entry's index; selecting it then asks for the caret at the end of its
  // name.
  selectProfile(profiles_.clone(currentProfile_));
  focusRequest_ = FocusRequest::ProfileNameAtEnd;
}

void MainWindowModel::deleteProfile() {
  if (profiles_.isTemplate(currentProfile_)) return;
  profiles_.remove(currentProfile_);
  selectProfile(currentProfile_);
}

void MainWindowModel::createOutputSequence() {
  const GenerationReport report = GenerateSequence(current(), options_, folders_);
  createResult_ = generationSummary(report, current().Name);
  if (!report.status) dialogs_.showMessage(report.status.message());
  RefreshOutputList();
  // Index 0 never gets a preview, so a sequence is selected only when at least two items exist,
  // and item 1 is chosen.
  if (outputList_.items.size() > 1) {
    selectOutputSequence(1);
    focusRequest_ = FocusRequest::OutputSequence;
  }
}

void MainWindowModel::selectOutputSequence(int index) {
  // The preview is cleared first, so a bad index, a missing file or a failed load leaves no stale
  // image behind.
  preview_.reset();
  if (index < 0 || index >= static_cast<int>(outputList_.items.size())) return;
  outputSelection_ = index;
  if (index == 0) return;
  const std::string path = BuildPath(outputList_.folder, outputList_.items[static_cast<std::size_t>(index)]);
  if (!FileExists(path, false)) return;
  FalquiImageClass image;
  if (image.LoadBMP(path)) preview_ = std::move(image);
}

FocusRequest MainWindowModel::takeFocusRequest() {
  // Reading clears the request, so a second call returns None until another event sets one.
  const FocusRequest request = focusRequest_;
  focusRequest_ = FocusRequest::None;
  return request;
}

void MainWindowModel::UpdateGoButton() {
  // Go needs an existing source file and an existing folder for the output file; the output file
  // itself may be new.
  goEnabled_ = FileExists(current().SourceFile, true) && FolderExists(GetFolder(current().OutputFile), true);
}

void MainWindowModel::RefreshOutputList() {
  outputList_ = varnel::RefreshOutputList(current().OutputFile);
  // A fresh list resets the selection to item 0 and drops the preview.
  outputSelection_ = 0;
  preview_.reset();
}

}  // namespace varnel
