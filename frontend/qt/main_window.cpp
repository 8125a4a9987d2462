// The main window's widgets and their bindings.
#include "frontend/qt/main_window.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSessionManager>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "frontend/model/file_filters.h"
#include "frontend/model/folder_browser.h"
#include "frontend/qt/placeholder_icons.h"
#include "frontend/qt/widget_names.h"

namespace frontend {
namespace {

// Item data that marks folder entries, so the selection and activation tell folders from files by
// this and not by their names.
constexpr int kFolderRole = Qt::UserRole;
// Text-only tool buttons fill a grid of five columns row by row, so the eighth, index 7, goes to
// row 1, column 2.
constexpr int kToolColumns = 5;

QString text(const std::string& value) { return QString::fromStdString(value); }

}  // namespace

MainWindow::MainWindow(FrontendSetup setup, FrontendServices& services, std::string commandLine)
    : services_(services), model_(std::move(setup), services), commandLine_(std::move(commandLine)) {
  setObjectName(QStringLiteral("ZetVideoTools"));
  setWindowTitle(QString::fromLatin1(kMainWindowTitle));
  setWindowIcon(placeholderIcon("ZETVID"));
  // A stored folder that has gone shows the current one, as the open
  // dialog did.
  model_.setPath(isFolder(model_.path()) ? folderPath(model_.path(), ".")
                                         : QDir::currentPath().toStdString());
  // The widgets must exist before the events are connected and the folder is listed, because both
  // use the widget pointers.
  buildControls();
  connectEvents();
  showFolder();

  // The size is applied only when both values are present. Otherwise the layout's own size stays.
  const InitialPlacement placement = initialPlacement(model_.settings(), true);
  move(placement.x, placement.y);
  if (placement.width && placement.height) resize(*placement.width, *placement.height);

  // At the end of a session the placement is stored as it is on close.
  connect(qApp, &QGuiApplication::commitDataRequest, this, [this](QSessionManager&) { commitSessionData(); });
}

void MainWindow::buildControls() {
  auto* layout = new QVBoxLayout(this);

  auto* folderBar = new QHBoxLayout;
  auto* lookIn = new QLabel(QStringLiteral("Look &in:"));
  path_ = withRole(new QLineEdit, "path");
  lookIn->setBuddy(path_);
  up_ = withRole(new QPushButton(QStringLiteral("Up")), "up");
  up_->setIcon(style()->standardIcon(QStyle::SP_FileDialogToParent));
  folderBar->addWidget(lookIn);
  folderBar->addWidget(path_, 1);
  folderBar->addWidget(up_);
  layout->addLayout(folderBar);

  files_ = withRole(new QListWidget, "files");
  files_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  files_->setViewMode(QListView::ListMode);
  files_->setFlow(QListView::TopToBottom);
  files_->setWrapping(true);
  files_->setResizeMode(QListView::Adjust);
  layout->addWidget(files_, 1);

  auto* nameRow = new QGridLayout;
  auto* nameLabel = new QLabel(QStringLiteral("File &name:"));
  fileName_ = withRole(new QLineEdit, "fileName");
  // A first limit on the name box. Edits are also cut by limitedNameBoxText.
  fileName_->setMaxLength(static_cast<int>(kSelectionBytes));
  nameLabel->setBuddy(fileName_);
  auto* typeLabel = new QLabel(QStringLiteral("Files of &type:"));
  fileType_ = withRole(new QComboBox, "fileType");
  // The items follow mainFilters() in order, and showFolder indexes mainFilters() by the combo's
  // index, so the two orders must stay the same.
  for (const FileFilter& filter : mainFilters()) fileType_->addItem(QString::fromLatin1(filter.name));
  fileType_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  fileType_->setMinimumContentsLength(20);
  typeLabel->setBuddy(fileType_);
  play_ = withControlId(new QPushButton(QString::fromLatin1(kPlayButtonText)), kPlayButtonId);
  play_->setDefault(true);
  close_ = withControlId(new QPushButton(QString::fromLatin1(kCloseButtonText)), kCloseButtonId);
  nameRow->addWidget(nameLabel, 0, 0);
  nameRow->addWidget(fileName_, 0, 1);
  nameRow->addWidget(play_, 0, 2);
  nameRow->addWidget(typeLabel, 1, 0);
  nameRow->addWidget(fileType_, 1, 1);
  nameRow->addWidget(close_, 1, 2);
  nameRow->setColumnStretch(1, 1);
  layout->addLayout(nameRow);

  QGroupBox* panel = buildToolPanel();
  layout->addWidget(panel);
  // Never narrower than the tool panel with a margin either side of four
  // times the inset of its first button.
  setMinimumWidth(minimumWindowWidth(panel->sizeHint().width(), panel->layout()->contentsMargins().left(), true));
}

QGroupBox* MainWindow::buildToolPanel() {
  auto* panel = withRole(new QGroupBox(QString::fromLatin1(kToolPanelTitle)), "toolPanel");
  auto* row = new QHBoxLayout(panel);
  auto* buttons = new QGridLayout;
  int gridIndex = 0;
  // Tools with an icon get a column of icon and label beside the grid. The others fill the grid,
  // which takes the spare width.
  for (const ToolButton& tool : toolButtons()) {
    if (tool.icon) {
      // The icon shows in place of the button's text; the label under it
      // carries the mnemonic and presses the button.
      auto* button = withControlId(new QToolButton, tool.controlId);
      button->setText(QString::fromLatin1(tool.text));
      // Setting the text may set a mnemonic shortcut. Clearing it leaves the label's mnemonic as
      // the only one.
      button->setShortcut(QKeySequence());
      button->setIcon(placeholderIcon(tool.icon));
      button->setIconSize(QSize(48, 48));
      button->setToolButtonStyle(Qt::ToolButtonIconOnly);
      auto* label = new QToolButton;
      label->setObjectName(QStringLiteral("label%1").arg(tool.controlId));
      label->setText(QString::fromLatin1(tool.label));
      label->setAutoRaise(true);
      // Without focus, Tab passes over the label to the buttons.
      label->setFocusPolicy(Qt::NoFocus);
      // A label click becomes a button click, so both reach press through the button's own
      // connection.
      connect(label, &QToolButton::clicked, button, &QToolButton::click);
      connect(button, &QToolButton::clicked, this, [this, id = tool.controlId] { press(id); });
      auto* column = new QVBoxLayout;
      column->addWidget(button, 0, Qt::AlignHCenter);
      column->addWidget(label, 0, Qt::AlignHCenter);
      row->addLayout(column);
      continue;
    }
    auto* button = withControlId(new QPushButton(QString::fromLatin1(tool.text)), tool.controlId);
    // Without this the button could take Enter from Play, the default button.
    button->setAutoDefault(false);
    connect(button, &QPushButton::clicked, this, [this, id = tool.controlId] { press(id); });
    buttons->addWidget(button, gridIndex / kToolColumns, gridIndex % kToolColumns);
    ++gridIndex;
  }
  row->addLayout(buttons, 1);
  return panel;
}

void MainWindow::connectEvents() {
  // The typed text is resolved against the current folder. When it is not a folder, the notice
  // names the text as typed and the box shows the current folder again.
  connect(path_, &QLineEdit::returnPressed, this, [this] {
    const std::string typed = path_->text().toStdString();
    if (isFolder(folderPath(model_.path(), typed))) {
      enterFolder(folderPath(model_.path(), typed));
    } else {
      services_.boxes.notice(notFoundText(typed));
      path_->setText(text(model_.path()));
    }
  });
  connect(up_, &QPushButton::clicked, this, [this] { enterFolder(parentFolder(model_.path())); });
  connect(files_, &QListWidget::itemSelectionChanged, this, &MainWindow::showSelection);
  connect(files_, &QListWidget::itemActivated, this, &MainWindow::activate);
  // textEdited comes only from the user, so the setText below cannot start it again. The text is
  // reset only when limitedNameBoxText shortened it, comparing lengths in UTF-8 bytes, since
  // setText moves the cursor.
  connect(fileName_, &QLineEdit::textEdited, this, [this](const QString& typed) {
    const std::string limited = limitedNameBoxText(typed.toStdString());
    if (limited.size() != static_cast<std::size_t>(typed.toUtf8().size())) fileName_->setText(text(limited));
  });
  connect(fileName_, &QLineEdit::returnPressed, this, &MainWindow::accept);
  connect(fileType_, &QComboBox::currentIndexChanged, this, &MainWindow::showFolder);
  connect(play_, &QPushButton::clicked, this, &MainWindow::accept);
  connect(close_, &QPushButton::clicked, this, &QWidget::close);
}

void MainWindow::enterFolder(const std::string& folder) {
  model_.setPath(folder);
  // The name box is cleared because its names are relative to the folder just left.
  fileName_->clear();
  showFolder();
}

void MainWindow::showFolder() {
  path_->setText(text(model_.path()));
  files_->clear();
  // currentIndex is -1 while the combo is empty, and 0 is used then.
  const std::size_t filterIndex = static_cast<std::size_t>(std::max(fileType_->currentIndex(), 0));
  const FolderEntries entries = listFolder(model_.path(), mainFilters()[filterIndex].pattern);
  // Folders come first, then the files that match the chosen filter.
  for (const std::string& folder : entries.folders) {
    auto* item = new QListWidgetItem(style()->standardIcon(QStyle::SP_DirIcon), text(folder), files_);
    item->setData(kFolderRole, true);
  }
  for (const std::string& file : entries.files) {
    auto* item = new QListWidgetItem(style()->standardIcon(QStyle::SP_FileIcon), text(file), files_);
    item->setData(kFolderRole, false);
  }
}

void MainWindow::showSelection() {
  std::vector<std::string> names;
  // In the list's order, as the user sees them.
  for (int row = 0; row < files_->count(); ++row) {
    const QListWidgetItem* item = files_->item(row);
    if (item->isSelected() && !item->data(kFolderRole).toBool()) names.push_back(item->text().toStdString());
  }
  // A selection of folders only, or none, leaves the name box as it is, so a typed name is not
  // erased.
  if (!names.empty()) fileName_->setText(text(nameBoxText(names)));
}

// Activating a file accepts the name box, which showSelection has already filled from the selected
// files.
void MainWindow::activate(QListWidgetItem* item) {
  if (item->data(kFolderRole).toBool()) {
    enterFolder(folderPath(model_.path(), item->text().toStdString()));
  } else {
    accept();
  }
}

void MainWindow::accept() {
  const std::string selection = fileName_->text().toStdString();
  // acceptNameBox decides from the folder and the text. Play gets the text as typed, not the
  // resolved name.
  const NameBoxAction action = acceptNameBox(model_.path(), selection);
  switch (action.kind) {
    case NameBoxAction::Kind::Nothing:
      break;
    case NameBoxAction::Kind::EnterFolder:
      enterFolder(action.value);
      break;
    case NameBoxAction::Kind::NotFound:
      services_.boxes.notice(notFoundText(action.value));
      break;
    case NameBoxAction::Kind::Play:
      model_.play(selection);
      break;
  }
}

void MainWindow::press(int controlId) {
  // The model acts on the name box's text and may ask for the window to close, as after opening
  // the version page.
  if (model_.press(controlId, fileName_->text().toStdString()) == MainWindowModel::Next::Close) close();
}

void MainWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Only the first show runs the start actions, so restoring a minimized window does not run them
  // again.
  if (shown_) return;
  shown_ = true;
  // After the window is on screen, so that what the command line opens and
  // the version question show over it.
  QTimer::singleShot(0, this, [this] {
    if (model_.firstShown(commandLine_) == MainWindowModel::Next::Close) close();
  });
}

// While the window is minimized, maximized or full screen, normalGeometry gives the rectangle it
// returns to. Otherwise the current position and size are the normal ones.
WindowRect MainWindow::normalRect() const {
  if (windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen)) {
    const QRect normal = normalGeometry();
    return {normal.x(), normal.y(), normal.width(), normal.height()};
  }
  return {x(), y(), width(), height()};
}

void MainWindow::commitSessionData() { model_.close(normalRect()); }

void MainWindow::closeEvent(QCloseEvent* event) {
  // The model stores the placement from the normal rectangle. The close is then always accepted.
  model_.close(normalRect());
  event->accept();
}

}  // namespace frontend
