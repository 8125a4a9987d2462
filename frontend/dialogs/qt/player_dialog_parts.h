// What the two player dialogs' views share: a check box with its box, the
// " Dis&able: " keys, the screen position with its note, the window-style
// radios, and their button row ("&Play", "&Cancel", "&Defaults", "Set as
// Q&uick", "Make &EXE", "&Help", "FA&Qs").
#pragma once

#include <QDialog>
#include <QGroupBox>
#include <QGridLayout>
#include <QLayout>
#include <array>
#include <functional>
#include <initializer_list>
#include <span>
#include <string>
#include <vector>

#include "frontend/dialogs/model/exe_maker.h"
#include "frontend/dialogs/qt/dialog_binder.h"
#include "frontend/dialogs/qt/tool_buttons.h"

namespace frontend::dialogs {

template <std::size_t N>
std::vector<const char*> listEntries(const std::array<const char*, N>& list) {
  return {list.begin(), list.end()};
}

// The check box, and its box (`controlId`) enabled while it is checked.
void addCheckedBox(QGridLayout* grid, int row, DialogBinder& binder, const char* label, CheckedBox& value,
                   int controlId, const char* role);

// Read-ahead, read speed and track: labelled number boxes.
struct LabelledBox {
  const char* label;
  const char* role;
  std::string* value;
};
QWidget* readingGroup(QWidget* parent, DialogBinder& binder, std::initializer_list<LabelledBox> boxes);

QWidget* disableGroup(QWidget* parent, DialogBinder& binder, bool& pause, bool& skip, bool& cancel);

struct ScreenPosition {
  std::string& left;
  std::string& top;
  std::string& width;
  std::string& height;
};
QWidget* positionGroup(QWidget* parent, DialogBinder& binder, const ScreenPosition& position);

// " Window St&yle: " with one radio per style, and what follows it.
QGroupBox* windowStyleGroup(QWidget* parent, DialogBinder& binder, std::span<const char* const> styles, int& chosen);

// Where the player dialogs' "Make &EXE" opens the exe maker.
struct ExeMakerOpening {
  DialogServices& services;
  SitePages pages;
  DialogPlace place;
  ExeMakerMemory& memory;
};
void openExeMaker(const ExeMakerRequest& request, ExeMakerOpening& opening, QWidget* opener);

struct PlayerButtons {
  std::function<void()> play;
  std::function<void()> defaults;
  std::function<void()> setAsQuick;
  std::function<void()> makeExe;
  std::string helpTopic;
  std::string questionsPage;
};
QLayout* playerButtonRow(QDialog* dialog, DialogBinder& binder, const PlayerButtons& buttons, const SitePages& pages,
                         MessageBoxes& boxes);

}  // namespace frontend::dialogs
