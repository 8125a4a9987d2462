/*
 * Turns dialog styles into message boxes and answers into numbers, places the dialog over its
 * owner, and decides what the end of the work does, without any window.
 */
#include "zetutil/status/dialog_frame_model.h"

#include <algorithm>

namespace zet {
namespace {

constexpr std::int32_t kStyleButtonsMask = 31;

// Only the range 32 to 63 adds Cancel. Style 96 does not, although its low bits still choose the
// default.
bool addsCancel(std::int32_t style) { return style >= 32 && style <= 63; }

}  // namespace

MessageBox dialogQuestionBox(const std::string& text, std::int32_t style) {
  MessageBox box;
  box.text = text;
  box.icon = MessageIcon::Question;
  box.buttons = addsCancel(style) ? MessageButtons::YesNoCancel : MessageButtons::YesNo;
  // Style 34 gives Yes/No/Cancel with default 2, the third button. Style 1 gives Yes/No with
  // default 0.
  switch (style & kStyleButtonsMask) {
    case 0:
      box.defaultButton = 1;
      break;
    case 2:
      box.defaultButton = 2;
      break;
    default:
      box.defaultButton = 0;
  }
  return box;
}

std::int32_t dialogQuestionResult(MessageAnswer answer) {
  switch (answer) {
    case MessageAnswer::Yes:
      return 1;
    case MessageAnswer::No:
      return 0;
    default:
      // Every answer other than Yes or No gives 2.
      return 2;
  }
}

MessageBox dialogMessageBox(const std::string& text, std::int32_t style) {
  MessageBox box;
  box.text = text;
  box.icon = MessageIcon::Information;
  box.buttons = addsCancel(style) ? MessageButtons::OkCancel : MessageButtons::Ok;
  // Low bits of 2 choose index 1; every other style chooses index 0.
  box.defaultButton = (style & kStyleButtonsMask) == 2 ? 1 : 0;
  return box;
}

std::int32_t dialogMessageResult(MessageAnswer answer) { return answer == MessageAnswer::Ok ? 0 : 2; }

WindowRect placeDialogOverOwner(const WindowRect& owner, int width, int height, const WindowRect& screen) {
  WindowRect placed{0, 0, width, height};
  // Integer form of "owner wider than 1.5 x the dialog".
  placed.x = 2 * owner.width > 3 * width ? owner.x + (owner.width - width) / 2 : owner.x + owner.width - 20;
  placed.y = owner.y + (owner.height - height) / 2;
  // The right and bottom edges first, so that a dialog larger than the
  // screen keeps its title bar and left edge in sight.
  placed.x = std::max(screen.x, std::min(placed.x, screen.x + screen.width - width));
  placed.y = std::max(screen.y, std::min(placed.y, screen.y + screen.height - height));
  return placed;
}

WorkEnd dialogWorkEnd(std::int32_t result, const std::string& title) {
  // Any non-zero result gives keepOpen false and an empty title.
  if (result != 0) return {};
  return {true, title + " - Done!"};
}

}  // namespace zet
