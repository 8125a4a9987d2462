// Control groups of the two player dialogs: a check box with its box, the
// reading boxes, the " Dis&able: " keys, the screen position with its note
// and the window-style radios.
#pragma once

#include <QGroupBox>
#include <QGridLayout>
#include <array>
#include <initializer_list>
#include <span>
#include <string>
#include <vector>

#include "frontend/dialogs/model/player_common.h"
#include "frontend/dialogs/qt/control_rows.h"
#include "frontend/dialogs/qt/dialog_binder.h"

namespace frontend::dialogs {

template <std::size_t N>
std::vector<const char*> listEntries(const std::array<const char*, N>& list) {
  return {list.begin(), list.end()};
}

// The check box, and its box (`controlId`) enabled while it is checked.
void addCheckedBox(QGridLayout* grid, int row, DialogBinder& binder, const char* label, CheckedBox& value,
                   int controlId, const char* role);

// A check box of a player's own, with its objectName.
struct CheckRow {
  const char* label;
  const char* role;
  bool* value;
};

// Read-ahead, read speed and track: labelled number boxes.
QWidget* readingGroup(QWidget* parent, DialogBinder& binder, std::initializer_list<NumberRow> boxes);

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

}  // namespace frontend::dialogs
