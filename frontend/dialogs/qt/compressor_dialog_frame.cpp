#include "frontend/dialogs/qt/compressor_dialog_frame.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QVBoxLayout>
#include <tuple>

#include "frontend/dialogs/model/compressor_controls.h"

namespace frontend::dialogs {

CompressorDialogFrame::CompressorDialogFrame(QDialog* dialog, DialogBinder& binder, CompressorJob& job,
                                             DialogServices& services)
    : dialog_(dialog), binder_(binder), job_(job), services_(services) {}

QWidget* CompressorDialogFrame::outputGroup() {
  auto* group = withRole(new QGroupBox(QString::fromLatin1(job_.outputGroupTitle()), dialog_), "outputGroup");
  auto* row = new QHBoxLayout(group);
  row->addWidget(withRole(binder_.text(job_.output), "output"), 1);
  row->addWidget(withRole(binder_.button("Browse...",
                                         [&job = job_, &choosers = services_.choosers, &binder = binder_] {
                                           job.browseOutput(choosers);
                                           binder.refresh();
                                         }),
                          "outputBrowse"));
  return group;
}

QWidget* CompressorDialogFrame::hintBox(const char* label) {
  auto* area = new QWidget(dialog_);
  auto* column = new QVBoxLayout(area);
  column->setContentsMargins(0, 0, 0, 0);
  column->addWidget(new QLabel(QString::fromLatin1(label), area));
  QPlainTextEdit* box = withControlId(binder_.plainText(job_.hint), 521);
  box->setFixedHeight(box->fontMetrics().lineSpacing() * 4);
  column->addWidget(box);
  return area;
}

QPushButton* CompressorDialogFrame::scalingTypeButton(int& scalingType) {
  QPushButton* button = withControlId(new QPushButton(QStringLiteral("Scaling type..."), dialog_), 575);
  button->setAutoDefault(false);
  QObject::connect(button, &QPushButton::clicked, dialog_, [button, &scalingType] {
    QMenu menu(button);
    for (int type = 0; type < 3; ++type) {
      QAction* action = menu.addAction(QString::fromLatin1(kScalingTypes[type]));
      action->setCheckable(true);
      action->setChecked(type == scalingType);
      action->setData(type);
    }
    // Choosing nothing keeps the type.
    if (QAction* chosen = menu.exec(button->mapToGlobal(QPoint(0, button->height())))) {
      scalingType = chosen->data().toInt();
    }
  });
  return button;
}

QLabel* CompressorDialogFrame::label(const char* text) { return new QLabel(QString::fromLatin1(text), dialog_); }

void CompressorDialogFrame::peakRows(QGridLayout* grid, int& row, PeakRate& peak,
                                     const std::function<bool()>& specificEnabled) {
  grid->addWidget(withRole(binder_.radio(
                               "multiple of the overall data rate:", [&peak] { return !peak.specific; },
                               [&peak] { peak.specific = false; }),
                           "multipleRadio"),
                  row, 0);
  QLineEdit* multiple = withControlId(binder_.number(peak.multiple), 525);
  binder_.enableWhen(multiple, [specificEnabled] { return !specificEnabled(); });
  grid->addWidget(multiple, row++, 1);
  grid->addWidget(
      withRole(binder_.radio(
                   "specific data rate (bytes):", [&peak] { return peak.specific; }, [&peak] { peak.specific = true; }),
               "specificRateRadio"),
      row, 0);
  QLineEdit* specific = withControlId(binder_.number(peak.specificRate), 526);
  binder_.enableWhen(specific, specificEnabled);
  grid->addWidget(specific, row++, 1);
}

void CompressorDialogFrame::filterRows(QGridLayout* grid, int& row, ColourFilters& filters) {
  const std::tuple<const char*, std::string*, const char*> boxes[] = {
      {"Contrast - 0 (none) to 127 (max):", &filters.contrast, "contrast"},
      {"Black clamp - 0 (none) to 255 (all):", &filters.blackClamp, "blackClamp"},
      {"Brightness % - from 0 (dark) to 100 (no change) and up (bright):", &filters.brightness, "brightness"},
      {"Gamma correct - from 0 (dark) to 1.0 (no change) and up (bright):", &filters.gamma, "gamma"},
      {"Smooth % - 0 (none) to 100 (max): ", &filters.smooth, "smooth"},
  };
  for (const auto& [text, value, role] : boxes) {
    grid->addWidget(label(text), row, 0);
    grid->addWidget(withRole(binder_.number(*value), role), row++, 1);
  }
}

void CompressorDialogFrame::frameRateRows(QGridLayout* grid, int& row, std::string& force, std::string& adjust,
                                          std::string& changed, std::string& key) {
  const std::tuple<const char*, std::string*, const char*> boxes[] = {
      {"Force (no adding or removing) to:", &force, "forceRate"},
      {"Adjust (adds/removes frames) to:", &adjust, "adjustRate"},
      {"At % changed:", &changed, "changedPercent"},
      {"Key at least every:", &key, "keyEvery"},
  };
  for (const auto& [text, value, role] : boxes) {
    grid->addWidget(label(text), row, 0);
    grid->addWidget(withRole(binder_.number(*value), role), row++, 1);
  }
}

void CompressorDialogFrame::geometryRows(QGridLayout* grid, int& row, FrameGeometry& geometry, std::string& start,
                                         std::string& end) {
  const std::tuple<const char*, const char*, std::string*, const char*> boxes[] = {
      {"Frame size cropping", "Left", &geometry.left, "left"},
      {nullptr, "Top", &geometry.top, "top"},
      {nullptr, "Width", &geometry.width, "width"},
      {nullptr, "Height", &geometry.height, "height"},
      {"Scaled size", "Width", &geometry.scaledWidth, "scaledWidth"},
      {nullptr, "Height", &geometry.scaledHeight, "scaledHeight"},
      {"Frame range", "Start", &start, "start"},
      {nullptr, "End", &end, "end"},
  };
  for (const auto& [heading, text, value, role] : boxes) {
    if (heading) grid->addWidget(label(heading), row++, 0, 1, 2);
    grid->addWidget(label(text), row, 0);
    grid->addWidget(withRole(binder_.number(*value), role), row++, 1);
  }
}

QLayout* CompressorDialogFrame::soundFormats(ExclusiveGroup& group, const char* const labels[4],
                                             const std::function<bool()>& audio) {
  static constexpr const char* kRoles[] = {"format8Mono", "format8Stereo", "format16Mono", "format16Stereo"};
  auto* row = new QHBoxLayout;
  for (int i = 0; i < 4; ++i) {
    QRadioButton* format = withRole(binder_.groupMember(labels[i], group, i), kRoles[i]);
    binder_.enableWhen(format, audio);
    row->addWidget(format);
  }
  return row;
}

}  // namespace frontend::dialogs
