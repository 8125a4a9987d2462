/*
 * Builds a modal dialog that shows the report read-only in a fixed-width font, with Copy and Close
 * buttons below it. showInfoWindow creates the QApplication, which must exist before any of the
 * dialog's widgets, then blocks in exec until the dialog is closed.
 */
#include "tools/zetinfo/info_window.h"

#include <QApplication>
#include <QClipboard>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace zet::info {

InfoWindow::InfoWindow(const std::string& title, const std::string& text)
    : copy_(new QPushButton(QStringLiteral("&Copy"), this)), close_(new QPushButton(QStringLiteral("&Close"), this)) {
  setWindowTitle(QString::fromStdString(title));
  const QString content = QString::fromStdString(text);
  auto* view = new QPlainTextEdit(content, this);
  view->setReadOnly(true);
  view->setLineWrapMode(QPlainTextEdit::NoWrap);
  // The report lines up its values in columns.
  view->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  const QFontMetrics metrics(view->font());
  // Room for 80 characters across and 34 lines.
  view->setMinimumSize(metrics.horizontalAdvance(QLatin1Char('x')) * 80, metrics.lineSpacing() * 34);

  // Enter presses Close.
  close_->setDefault(true);
  // The lambda keeps its own copy of the text and puts all of it on the clipboard, whatever is
  // selected.
  connect(copy_, &QPushButton::clicked, this, [content] { QGuiApplication::clipboard()->setText(content); });
  connect(close_, &QPushButton::clicked, this, &QDialog::accept);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(copy_);
  buttons->addWidget(close_);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(view);
  layout->addLayout(buttons);
}

void showInfoWindow(int& argc, char** argv, const std::string& title, const std::string& text) {
  QApplication application(argc, argv);
  InfoWindow window(title, text);
  window.exec();
}

}  // namespace zet::info
