// The dialog frame's rules without any window: the message box a style
// asks for and the result each answer gives, where the dialog goes over
// its owner, and what the end of the work does to the dialog.
#pragma once

#include <cstdint>
#include <string>

#include "zetutil/core/message_presenter.h"

namespace zet {

// Styles 32 to 63 add a Cancel button; the low five bits choose the
// default: 0 the second button, 2 the third, anything else the first.
MessageBox dialogQuestionBox(const std::string& text, std::int32_t style);
// 1 Yes, 0 No, 2 Cancel.
std::int32_t dialogQuestionResult(MessageAnswer answer);
// Styles 32 to 63 add Cancel; low five bits 2 make it the default.
MessageBox dialogMessageBox(const std::string& text, std::int32_t style);
// 0 OK, 2 otherwise.
std::int32_t dialogMessageResult(MessageAnswer answer);

struct WindowRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

// Centred on a wide owner (more than 1.5 times the dialog's width), else
// with the left edge 20 pixels left of the owner's right edge so that the
// owner stays in sight; centred vertically; pushed inside the screen.
WindowRect placeDialogOverOwner(const WindowRect& owner, int width, int height, const WindowRect& screen);

// What the end of the work does, decided on the window thread: a result of
// 0 keeps the dialog for the user with "&Done" and the title extended by
// " - Done!"; any other result closes it.
struct WorkEnd {
  bool keepOpen = false;
  std::string doneTitle;
};
WorkEnd dialogWorkEnd(std::int32_t result, const std::string& title);

// The text of control 2 once the work is over.
inline constexpr const char* kDoneButtonText = "&Done";
// The control a close request and a logout stand for.
inline constexpr std::int32_t kCancelControl = 2;

}  // namespace zet
