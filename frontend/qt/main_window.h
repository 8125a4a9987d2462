// The main window "Zet Video Tools": a folder bar, the file list with its
// name box and filters, "&Play" and "Close", and the tool panel. Every
// widget forwards to MainWindowModel; the window decides nothing itself.
#pragma once

#include <QWidget>
#include <string>

#include "frontend/model/main_window_model.h"

class QComboBox;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;

namespace frontend {

class MainWindow : public QWidget {
  Q_OBJECT

 public:
  // Reads the settings; `commandLine` is acted on when the window first shows.
  MainWindow(FrontendSetup setup, FrontendServices& services, std::string commandLine);

  MainWindowModel& model() { return model_; }
  // The desktop session is ending: the settings are written now, as the
  // window may never get to close, and the logout goes on.
  void commitSessionData();

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void buildControls();
  QGroupBox* buildToolPanel();
  void connectEvents();
  void enterFolder(const std::string& folder);
  void showFolder();
  void showSelection();
  void activate(QListWidgetItem* item);
  void accept();
  void press(int controlId);
  WindowRect normalRect() const;

  FrontendServices& services_;
  MainWindowModel model_;
  std::string commandLine_;
  bool shown_ = false;

  QLineEdit* path_ = nullptr;
  QPushButton* up_ = nullptr;
  QListWidget* files_ = nullptr;
  QLineEdit* fileName_ = nullptr;
  QComboBox* fileType_ = nullptr;
  QPushButton* play_ = nullptr;
  QPushButton* close_ = nullptr;
};

}  // namespace frontend
