// The front end's services that need the window toolkit: message boxes,
// the clipboard and the keyboard state.
#pragma once

#include "frontend/model/services.h"

namespace frontend {

// Boxes are modal over the active window; the detail, when there is one,
// sits behind the box's "Show Details..." button.
class QtMessageBoxes final : public MessageBoxes {
 public:
  BoxAnswer show(const MessageBox& box) override;
};

class QtClipboard final : public Clipboard {
 public:
  void setText(const std::string& text) override;
};

class QtKeyboardState final : public KeyboardState {
 public:
  bool shiftOrControlHeld() const override;
};

}  // namespace frontend
