// The window zetinfo shows its text in when a display is there: the text,
// which can be selected, over a Copy button that puts all of it on the
// clipboard and a Close button.
#pragma once

#include <QDialog>
#include <string>

class QPushButton;

namespace zet::info {

class InfoWindow : public QDialog {
 public:
  InfoWindow(const std::string& title, const std::string& text);

  QPushButton* copyButton() const { return copy_; }
  QPushButton* closeButton() const { return close_; }

 private:
  QPushButton* copy_;
  QPushButton* close_;
};

// Shows the window until it is closed; `argc` and `argv` go to the
// application object.
void showInfoWindow(int& argc, char** argv, const std::string& title, const std::string& text);

}  // namespace zet::info
