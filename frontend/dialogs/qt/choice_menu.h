// A pop-up menu of choices at a button, the current one checked: what the
// "Scaling type..." and "Output type..." buttons show.
#pragma once

#include <QPushButton>
#include <optional>
#include <string>
#include <vector>

namespace frontend::dialogs {

// The index chosen; none when the menu is closed without a choice.
std::optional<int> chooseAtButton(QPushButton* button, const std::vector<std::string>& entries, int current);

}  // namespace frontend::dialogs
