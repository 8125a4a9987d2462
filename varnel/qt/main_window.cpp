/*
 * Builds the main window's widgets in code, gives each an object name, and routes every user
 * signal through handle(). handle runs one MainWindowModel call, shows any exception through
 * UserDialogs and then redraws every widget from the model in showModel. While showModel sets
 * widgets, showing_ makes the signals those setters raise return without reaching the model. The
 * constructor builds, connects, loads the model and shows it, in that order; closing the window
 * unloads the model.
 */
#include "varnel/qt/main_window.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QVBoxLayout>

#include "varnel/qt/qt_user_dialogs.h"
#include "varnel/unit_tables.h"

namespace varnel {

namespace {

// Returns its argument, so a widget can be created, named and stored in one expression.
template <typename Widget>
Widget* named(Widget* widget, const char* name) {
  widget->setObjectName(QString::fromLatin1(name));
  return widget;
}

// Passes the length explicitly, so the view needs no terminating null.
QString text(std::string_view value) { return QString::fromUtf8(value.data(), static_cast<qsizetype>(value.size())); }

// Copies the image pixel by pixel into a 32-bit image; qRgb gives every pixel full alpha.
QImage previewImage(const FalquiImageClass& image) {
  QImage shown(image.width(), image.height(), QImage::Format_RGB32);
  for (std::int32_t y = 0; y < image.height(); ++y) {
    for (std::int32_t x = 0; x < image.width(); ++x) {
      const ImageColor color = image.pixel(x, y);
      shown.setPixel(x, y, qRgb(color.Red, color.Green, color.Blue));
    }
  }
  return shown;
}

}  // namespace

// Members are initialised in declaration order, so ownDialogs_ exists before dialogs_ binds to it,
// and dialogs_ exists before model_ receives it. Own dialogs are made only when none are passed
// in.
MainWindow::MainWindow(VarnelFolders folders, UserDialogs* dialogs)
    : ownDialogs_(dialogs ? nullptr : std::make_unique<QtUserDialogs>(this)),
      dialogs_(dialogs ? *dialogs : *ownDialogs_),
      model_(std::move(folders), dialogs_) {
  setObjectName(QStringLiteral("frmMain"));
  setWindowTitle(QStringLiteral("Varnel"));
  buildControls();
  connectEvents();
  // The model is loaded only after the signals are connected, and showModel then fills every
  // widget from it.
  model_.load();
  showModel();
}

MainWindow::~MainWindow() {
  // The base class takes the children down after the model is gone, and a
  // line edit losing the focus then still signals.
  for (QObject* child : findChildren<QObject*>()) child->disconnect(this);
}

// Lays the form out on a grid, with captions in column 0, fields in column 1, and buttons or the
// offset label in column 2; wide fields span columns 1 and 2. addLabel reads row by reference, so
// each caption lands on the row that its field then advances past.
void MainWindow::buildControls() {
  auto* form = new QGridLayout;
  int row = 0;
  const auto addLabel = [&](const char* name, const char* caption) {
    form->addWidget(named(new QLabel(QString::fromLatin1(caption)), name), row, 0);
  };

  addLabel("Label1", "Unit Profile:");
  comboProfile_ = named(new QComboBox, "comboProfile");
  cmdClone_ = named(new QPushButton(QStringLiteral("Clone")), "cmdClone");
  cmdDelete_ = named(new QPushButton(QStringLiteral("Delete")), "cmdDelete");
  auto* profileRow = new QHBoxLayout;
  profileRow->addWidget(comboProfile_, 1);
  profileRow->addWidget(cmdClone_);
  profileRow->addWidget(cmdDelete_);
  form->addLayout(profileRow, row++, 1, 1, 2);

  addLabel("Label10", "Profile Name:");
  txtProfile_ = named(new QLineEdit, "txtProfile");
  form->addWidget(txtProfile_, row++, 1, 1, 2);

  addLabel("Label2", "Unit Type:");
  comboUnitType_ = named(new QComboBox, "comboUnitType");
  // Items are added in table order, so a combo index is the stored unit type number that showModel
  // selects.
  for (std::string_view unitType : unitTypeTable()) comboUnitType_->addItem(text(unitType));
  form->addWidget(comboUnitType_, row++, 1, 1, 2);

  addLabel("Label3", "Source File:");
  txtSourceFile_ = named(new QLineEdit, "txtSourceFile");
  cmdSourceFile_ = named(new QPushButton(QStringLiteral("Open...")), "cmdSourceFile");
  form->addWidget(txtSourceFile_, row, 1);
  form->addWidget(cmdSourceFile_, row++, 2);

  addLabel("Label7", "Output File:");
  txtOutputFile_ = named(new QLineEdit, "txtOutputFile");
  cmdOutputFile_ = named(new QPushButton(QStringLiteral("Open...")), "cmdOutputFile");
  form->addWidget(txtOutputFile_, row, 1);
  form->addWidget(cmdOutputFile_, row++, 2);

  addLabel("Label4", "Weapon:");
  comboWeapon_ = named(new QComboBox, "comboWeapon");
  // As with unit types, the item index is the stored Weapon value.
  for (const WeaponRow& weapon : weaponTable()) comboWeapon_->addItem(text(weapon.text));
  form->addWidget(comboWeapon_, row++, 1, 1, 2);

  addLabel("Label6", "Wpn. Offset Y:");
  sliderWeaponOffsetY_ = named(new QSlider(Qt::Horizontal), "sliderWeaponOffsetY");
  // The slider uses the same bounds that loading clamps WeaponOffsetY to, so a loaded value always
  // fits.
  sliderWeaponOffsetY_->setRange(kMinWeaponOffsetY, kMaxWeaponOffsetY);
  sliderWeaponOffsetY_->setSingleStep(1);
  sliderWeaponOffsetY_->setPageStep(5);
  sliderWeaponOffsetY_->setTickPosition(QSlider::TicksBelow);
  sliderWeaponOffsetY_->setTickInterval(5);
  form->addWidget(sliderWeaponOffsetY_, row, 1);
  // Wide enough for "-10", so that the slider keeps its length as the value changes.
  lblWeaponOffsetY_ = named(new QLabel, "lblWeaponOffsetY");
  lblWeaponOffsetY_->setMinimumWidth(lblWeaponOffsetY_->fontMetrics().horizontalAdvance(QStringLiteral("-10")));
  lblWeaponOffsetY_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  form->addWidget(lblWeaponOffsetY_, row++, 2);

  cboxCrouch_ = named(new QCheckBox(QStringLiteral("Can Crouch")), "cboxCrouch");
  cboxFlying_ = named(new QCheckBox(QStringLiteral("Flying Suit")), "cboxFlying");
  cboxAltTorso_ = named(new QCheckBox(QStringLiteral("Alt. Torso")), "cboxAltTorso");
  auto* unitChecks = new QHBoxLayout;
  unitChecks->addWidget(cboxCrouch_);
  unitChecks->addWidget(cboxFlying_);
  unitChecks->addWidget(cboxAltTorso_);
  unitChecks->addStretch(1);
  form->addLayout(unitChecks, row++, 0, 1, 3);

  auto* warning = named(
      new QLabel(QStringLiteral("Warning! No validation - some units can't be armed / no alt torso / etc.")), "Label5");
  warning->setWordWrap(true);
  form->addWidget(warning, row++, 0, 1, 3);

  framePal_ = named(new QGroupBox(QStringLiteral("Conversion Palette")), "framePal");
  auto* paletteColumn = new QVBoxLayout(framePal_);
  static constexpr std::array<const char*, 3> kPaletteCaptions = {
      "No conversion (assumes all parts of each frame have the same palette)", "ra2.pal",
      "combo.pal (you need to generate this first)"};
  static constexpr std::array<const char*, 3> kPaletteNames = {"optPal0", "optPal1", "optPal2"};
  // Each button's array index is its ConversionPalette value, used by connectEvents and showModel
  // and kept in the controlId property. The layout below shows the buttons in the order 1, 2, 0
  // without changing those indices.
  for (std::size_t i = 0; i < optPal_.size(); ++i) {
    optPal_[i] = named(new QRadioButton(QString::fromLatin1(kPaletteCaptions[i])), kPaletteNames[i]);
    optPal_[i]->setProperty("controlId", static_cast<int>(i));
  }
  paletteColumn->addWidget(optPal_[1]);
  paletteColumn->addWidget(optPal_[2]);
  paletteColumn->addWidget(optPal_[0]);
  cboxRA2BG_ = named(new QCheckBox(QStringLiteral("Convert Qorm background color to RA2.")), "cboxRA2BG");
  cboxRemapExact_ = named(
      new QCheckBox(QStringLiteral("Remappable colours eligible for conversion if they match exactly.")),
      "cboxRemapExact");
  cboxRemapClose_ = named(
      new QCheckBox(QStringLiteral("Remappable colours eligible for conversion (nearest match).")), "cboxRemapClose");
  paletteColumn->addWidget(cboxRA2BG_);
  paletteColumn->addWidget(cboxRemapExact_);
  paletteColumn->addWidget(cboxRemapClose_);
  form->addWidget(framePal_, row++, 0, 1, 3);

  cmdGo_ = named(new QPushButton(QStringLiteral("Create Output Sequence (overwrites any existing files)")), "cmdGo");
  form->addWidget(cmdGo_, row++, 0, 1, 3);
  lblCreateResult_ = named(new QLabel, "lblCreateResult");
  lblCreateResult_->setWordWrap(true);
  lblCreateResult_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  form->addWidget(lblCreateResult_, row++, 0, 1, 3);

  auto* preview = new QVBoxLayout;
  auto* sequenceRow = new QHBoxLayout;
  sequenceRow->addWidget(named(new QLabel(QStringLiteral("Output Sequence:")), "Label9"));
  comboOutputSeq_ = named(new QComboBox, "comboOutputSeq");
  comboOutputSeq_->setMinimumContentsLength(16);
  sequenceRow->addWidget(comboOutputSeq_, 1);
  preview->addLayout(sequenceRow);
  imageOutput_ = named(new QLabel, "imageOutput");
  // A fixed size keeps the layout still whether a preview is shown or not; showPreview draws the
  // image at twice its size.
  imageOutput_->setFixedSize(2 * 94 + 4, 2 * 106 + 4);
  imageOutput_->setFrameShape(QFrame::StyledPanel);
  imageOutput_->setAlignment(Qt::AlignCenter);
  preview->addWidget(imageOutput_, 0, Qt::AlignHCenter);
  // The folder listing that feeds the Output Sequence list; it is not shown.
  lstFiles_ = named(new QListWidget, "lstFiles");
  // Hidden; showOutputList keeps it filled with every output list item after the first.
  lstFiles_->setVisible(false);
  preview->addWidget(lstFiles_);
  preview->addStretch(1);

  // Constructing the layout with this window as parent installs it as the window's layout.
  auto* columns = new QHBoxLayout(this);
  columns->addLayout(form, 1);
  columns->addLayout(preview);
}

template <typename Action>
void MainWindow::handle(Action action) {
  // showModel's own setters raise signals such as valueChanged and toggled; while showing_ is set,
  // those return here without touching the model or redrawing. Otherwise the window is redrawn
  // even when the action threw, so the widgets go back to the model's state.
  if (showing_) return;
  // Nothing may leave a slot: Qt cannot pass an exception on.
  try {
    action();
  } catch (const std::exception& error) {
    dialogs_.showMessage(error.what());
  }
  showModel();
}

// activated and textEdited fire only for user changes, not for setCurrentIndex or setText.
// valueChanged and toggled also fire when showModel sets a value, and those rely on the showing_
// check in handle.
void MainWindow::connectEvents() {
  connect(comboProfile_, &QComboBox::activated, this, [this](int index) { handle([&] { model_.selectProfile(index); }); });
  connect(txtProfile_, &QLineEdit::textEdited, this,
          [this](const QString& value) { handle([&] { model_.changeProfileName(value.toStdString()); }); });
  // editingFinished comes on Return or when the line edit loses the focus, so leaving the field
  // finishes the name.
  connect(txtProfile_, &QLineEdit::editingFinished, this, [this] { handle([&] { model_.finishProfileName(); }); });
  connect(txtSourceFile_, &QLineEdit::textEdited, this,
          [this](const QString& value) { handle([&] { model_.changeSourceFile(value.toStdString()); }); });
  connect(txtOutputFile_, &QLineEdit::textEdited, this,
          [this](const QString& value) { handle([&] { model_.changeOutputFile(value.toStdString()); }); });
  connect(comboUnitType_, &QComboBox::activated, this, [this](int index) { handle([&] { model_.selectUnitType(index); }); });
  connect(comboWeapon_, &QComboBox::activated, this, [this](int index) { handle([&] { model_.selectWeapon(index); }); });
  connect(sliderWeaponOffsetY_, &QSlider::valueChanged, this,
          [this](int value) { handle([&] { model_.changeWeaponOffsetY(value); }); });
  connect(cmdSourceFile_, &QPushButton::clicked, this, [this] { handle([&] { model_.chooseSourceFile(); }); });
  connect(cmdOutputFile_, &QPushButton::clicked, this, [this] { handle([&] { model_.chooseOutputFile(); }); });
  connect(cmdClone_, &QPushButton::clicked, this, [this] { handle([&] { model_.cloneProfile(); }); });
  connect(cmdDelete_, &QPushButton::clicked, this, [this] { handle([&] { model_.deleteProfile(); }); });
  connect(cmdGo_, &QPushButton::clicked, this, [this] { handle([&] { model_.createOutputSequence(); }); });
  connect(comboOutputSeq_, &QComboBox::activated, this,
          [this](int index) { handle([&] { model_.selectOutputSequence(index); }); });

  // option points to a GenerationOptions member, so one helper writes each box's state straight
  // into the model's options.
  const auto bindCheck = [this](QCheckBox* box, bool GenerationOptions::*option) {
    connect(box, &QCheckBox::toggled, this, [this, option](bool checked) { handle([&] { model_.options().*option = checked; }); });
  };
  bindCheck(cboxCrouch_, &GenerationOptions::canCrouch);
  bindCheck(cboxFlying_, &GenerationOptions::flyingSuit);
  bindCheck(cboxAltTorso_, &GenerationOptions::altTorso);
  bindCheck(cboxRA2BG_, &GenerationOptions::ra2Background);
  bindCheck(cboxRemapExact_, &GenerationOptions::remapExact);
  bindCheck(cboxRemapClose_, &GenerationOptions::remapClose);
  for (std::size_t i = 0; i < optPal_.size(); ++i) {
    // A button switching off also emits toggled; only the newly checked button writes the palette,
    // so one choice makes one write.
    connect(optPal_[i], &QRadioButton::toggled, this, [this, i](bool checked) {
      if (checked) handle([&] { model_.options().palette = static_cast<ConversionPalette>(i); });
    });
  }
}

// The model is unloaded before the close is accepted; every close event is accepted.
void MainWindow::closeEvent(QCloseEvent* event) {
  model_.unload();
  event->accept();
}

// A disabled field takes the window's button colour as its base colour so it looks greyed; an
// enabled one takes the normal base colour back.
void MainWindow::setEditBackColor(QWidget* widget, bool enabled) {
  QPalette colors = widget->palette();
  colors.setColor(QPalette::Base, palette().color(enabled ? QPalette::Base : QPalette::Button));
  widget->setPalette(colors);
}

// The items are rebuilt only when the entry count changes; otherwise only the changed names are
// replaced, so the combo is not cleared on each redraw. Item index equals entry index, template
// included.
void MainWindow::showProfileList() {
  const ProfileList& profiles = model_.profiles();
  if (comboProfile_->count() != profiles.entryCount()) {
    comboProfile_->clear();
    for (int i = 0; i < profiles.entryCount(); ++i) comboProfile_->addItem(QString());
  }
  for (int i = 0; i < profiles.entryCount(); ++i) {
    const QString name = QString::fromStdString(profiles.entry(i).Name);
    if (comboProfile_->itemText(i) != name) comboProfile_->setItemText(i, name);
  }
  comboProfile_->setCurrentIndex(model_.currentProfile());
}

// Compares the item texts and rebuilds both lists only when they differ. Clearing resets the
// selection, so the selection is set from the model afterwards in either case.
void MainWindow::showOutputList() {
  const OutputSequenceList& list = model_.outputList();
  QStringList items;
  for (const std::string& item : list.items) items << QString::fromStdString(item);
  QStringList shown;
  for (int i = 0; i < comboOutputSeq_->count(); ++i) shown << comboOutputSeq_->itemText(i);
  if (shown != items) {
    comboOutputSeq_->clear();
    comboOutputSeq_->addItems(items);
    lstFiles_->clear();
    lstFiles_->addItems(items.mid(1));
  }
  comboOutputSeq_->setCurrentIndex(model_.outputSelection());
}

void MainWindow::showPreview() {
  const std::optional<FalquiImageClass>& preview = model_.preview();
  if (!preview) {
    imageOutput_->clear();
    return;
  }
  const QImage image = previewImage(*preview);
  // scaled uses a fast transformation by default, which turns each pixel into a 2 by 2 block
  // instead of smoothing the image.
  imageOutput_->setPixmap(QPixmap::fromImage(image.scaled(image.size() * 2)));
}

// Runs with showing_ set, so the signals raised by the setters below do not go back into the
// model.
void MainWindow::showModel() {
  showing_ = true;
  const UnitProfile& profile = model_.current();
  showProfileList();
  // Text is set only when it differs, because setText moves the cursor. While the user types,
  // textEdited leads here, and an equal text leaves the cursor where it is.
  const auto showText = [](QLineEdit* edit, const std::string& value) {
    const QString shown = QString::fromStdString(value);
    if (edit->text() != shown) edit->setText(shown);
  };
  showText(txtProfile_, profile.Name);
  showText(txtSourceFile_, profile.SourceFile);
  showText(txtOutputFile_, profile.OutputFile);
  // Loading clamps these numbers to the table ranges, so a loaded profile indexes existing items.
  comboUnitType_->setCurrentIndex(profile.UnitType);
  comboWeapon_->setCurrentIndex(profile.Weapon);
  sliderWeaponOffsetY_->setValue(profile.WeaponOffsetY);
  lblWeaponOffsetY_->setNum(profile.WeaponOffsetY);

  const bool editable = model_.profileControlsEnabled();
  for (QWidget* control : std::initializer_list<QWidget*>{txtSourceFile_, cmdSourceFile_, comboUnitType_, comboWeapon_,
                                                          txtOutputFile_, cmdOutputFile_, cmdDelete_, cmdClone_}) {
    control->setEnabled(editable);
  }
  for (QWidget* control : std::initializer_list<QWidget*>{txtSourceFile_, txtOutputFile_, comboUnitType_, comboWeapon_}) {
    setEditBackColor(control, editable);
  }
  cmdGo_->setEnabled(model_.goEnabled());
  lblCreateResult_->setText(text(model_.createResult()));

  const GenerationOptions& options = model_.options();
  cboxCrouch_->setChecked(options.canCrouch);
  cboxFlying_->setChecked(options.flyingSuit);
  cboxAltTorso_->setChecked(options.altTorso);
  cboxRA2BG_->setChecked(options.ra2Background);
  cboxRemapExact_->setChecked(options.remapExact);
  cboxRemapClose_->setChecked(options.remapClose);
  // Checking one button unchecks the others, because the three are auto-exclusive radio buttons in
  // the same group box.
  optPal_[static_cast<std::size_t>(options.palette)]->setChecked(true);

  showOutputList();
  showPreview();
  // showing_ is cleared before the focus moves, so signals raised by a focus change, such as
  // editingFinished, reach the model again.
  showing_ = false;

  switch (model_.takeFocusRequest()) {
    case FocusRequest::ProfileNameAtEnd:
      txtProfile_->setFocus();
      // end(false) moves the cursor to the end without selecting the text.
      txtProfile_->end(false);
      break;
    case FocusRequest::OutputSequence: comboOutputSeq_->setFocus(); break;
    case FocusRequest::None: break;
  }
}

}  // namespace varnel
