/*
 * Builds the status window: a fixed-size top-level widget that paints a status line and a subtitle
 * around one Cancel button. QtStatusView wires the close box, the button, logout requests and a
 * Ctrl-C notifier to the StatusViewEvents callbacks. It holds the widget through a QPointer, so a
 * deleted widget reads as null. pump() processes events, deletes the widget once a close was
 * accepted, and reports that quit only once. StatusInterruptPause disables the file-scope notifier
 * while another box is open.
 */
#include "zetutil/qt/qt_status_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QIcon>
#include <QPainter>
#include <QSessionManager>
#include <QStyle>

namespace zet {
namespace {

const QColor kBackground(0xC0, 0xC0, 0xC0);

// The one status window's Ctrl-C watch, paused while a box is open.
QPointer<QSocketNotifier> statusInterrupts;

// The window is 32 title-bar buttons wide and 7 title bars high.
QSize statusWindowSize(const QStyle* style) {
  // The style's metrics are floored at 16 and 18 pixels, so with those minima the window is 512 by
  // 126.
  const int buttonWidth = std::max(16, style->pixelMetric(QStyle::PM_TitleBarButtonSize));
  const int titleHeight = std::max(18, style->pixelMetric(QStyle::PM_TitleBarHeight));
  return {32 * buttonWidth, 7 * titleHeight};
}

}  // namespace

StatusWidget::StatusWidget(const StatusWindowSetup& setup, std::function<bool()> closeRequested,
                           std::function<void()> restored)
    : QWidget(nullptr,
              Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                  Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      subtitle_(QString::fromStdString(setup.subtitle)),
      button_(new QPushButton(QStringLiteral("&Cancel"), this)),
      closeRequested_(std::move(closeRequested)),
      restored_(std::move(restored)) {
  setWindowTitle(QString::fromStdString(setup.title));
  if (!setup.iconFile.empty()) setWindowIcon(QIcon(QString::fromStdString(setup.iconFile)));
  const QSize size = statusWindowSize(style());
  setFixedSize(size);
  // At 512 by 126, the button sits at x 224 and y 48 and is 64 by 25 pixels (integer division).
  button_->setGeometry(size.width() * 7 / 16, size.height() * 8 / 21, size.width() / 8, size.height() / 5);
  button_->setDefault(true);
  // Strong focus lets the window itself take focus, which focusInEvent then hands to the button.
  setFocusPolicy(Qt::StrongFocus);
  // Centred on the screen.
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect available = screen->availableGeometry();
    move(available.center() - QPoint(size.width() / 2, size.height() / 2));
  }
}

void StatusWidget::setStatusText(const QString& text) {
  text_ = text;
  update();
}

// Both lines are centred on their base line: the status text at 8/27 of the
// height, the subtitle at 11/12.
void StatusWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), kBackground);
  painter.setPen(Qt::black);
  const QFontMetrics metrics(font());
  const auto drawCentred = [&](const QString& line, int baseLine) {
    // The x offset centres the line by its advance, and baseLine is the y of the text's base line,
    // as drawText(x, y, text) takes it.
    painter.drawText((width() - metrics.horizontalAdvance(line)) / 2, baseLine, line);
  };
  drawCentred(text_, height() * 8 / 27);
  drawCentred(subtitle_, height() * 11 / 12);
}

void StatusWidget::closeEvent(QCloseEvent* event) {
  // The close box closes the window only when the cancel callback agrees, and that callback also
  // sets closedByUser_.
  if (closeRequested_()) {
    event->accept();
  } else {
    event->ignore();
  }
}

void StatusWidget::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() != QEvent::WindowStateChange) return;
  const auto* change = static_cast<QWindowStateChangeEvent*>(event);
  // Only a change out of the minimised state calls restored_.
  if ((change->oldState() & Qt::WindowMinimized) && !isMinimized()) restored_();
}

void StatusWidget::focusInEvent(QFocusEvent*) { button_->setFocus(); }

QtStatusView::QtStatusView(const StatusWindowSetup& setup, StatusViewEvents& events) : events_(events) {
  // A yes from cancelPressed on the close box marks closedByUser_, which pump() turns into
  // deleting the widget and one quit report.
  widget_ = new StatusWidget(setup, [this] {
    const bool cancelled = events_.cancelPressed();
    if (cancelled) closedByUser_ = true;
    return cancelled;
  }, [this] { events_.restored(); });
  // The button asks the same question but ignores the answer, so a click never closes or deletes
  // the window itself.
  QObject::connect(widget_->button(), &QPushButton::clicked, widget_, [this] { events_.cancelPressed(); });
  // A logout asks like the button; the session goes on unless cancelled.
  QObject::connect(qApp, &QGuiApplication::commitDataRequest, widget_, [this](QSessionManager& manager) {
    // The logout goes on only when cancelPressed agrees, and is refused otherwise.
    if (!events_.cancelPressed()) manager.cancel();
  });
  if (setup.interruptDescriptor >= 0) {
    auto* interrupts = new QSocketNotifier(setup.interruptDescriptor, QSocketNotifier::Read, widget_);
    QObject::connect(interrupts, &QSocketNotifier::activated, widget_, [this] { events_.interruptsWaiting(); });
    // Kept in the file-scope QPointer for StatusInterruptPause. As a child of the widget, the
    // notifier goes with it and the pointer then reads null.
    statusInterrupts = interrupts;
  }
}

// Deleting a null pointer does nothing, so a widget already removed by pump() or close() is not
// deleted again.
QtStatusView::~QtStatusView() { delete widget_.data(); }

bool QtStatusView::visible() const { return exists() && widget_->isVisible(); }

void QtStatusView::show() {
  // A window that is already visible, or minimised by the user, is left as it is.
  if (!exists() || widget_->isVisible() || widget_->isMinimized()) return;
  widget_->showNormal();
  widget_->raise();
  widget_->activateWindow();
  widget_->button()->setFocus();
}

void QtStatusView::showText(const std::string& text) {
  if (exists()) widget_->setStatusText(QString::fromStdString(text));
}

bool QtStatusView::pump() {
  QCoreApplication::processEvents();
  if (closedByUser_ && widget_) {
    // The widget is deleted here, after the events have run, rather than inside its own
    // closeEvent.
    delete widget_.data();
  }
  // closedByUser_ stays set, so every later call returns false.
  if (closedByUser_ && !quitReported_) {
    quitReported_ = true;
    return true;
  }
  return false;
}

void QtStatusView::bringToFront() {
  if (!visible()) return;
  widget_->raise();
  widget_->activateWindow();
  widget_->button()->setFocus();
}

void QtStatusView::waitForDone(const std::function<bool()>& over) {
  if (!exists()) return;
  // The button is relabelled, then the event loop blocks until the widget is gone or over() is
  // true, checked after each wait for events.
  widget_->button()->setText(QStringLiteral("&Done"));
  while (exists() && !over()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

void QtStatusView::close(const std::string&) {
  delete widget_.data();
  // Lets the events left by the deletion be handled before returning.
  QCoreApplication::processEvents();
}

StatusInterruptPause::StatusInterruptPause() : paused_(statusInterrupts) {
  // The pointer taken here lets the destructor re-enable the same notifier, and neither does
  // anything if there was none or it has since been deleted.
  if (paused_) paused_->setEnabled(false);
}

StatusInterruptPause::~StatusInterruptPause() {
  if (paused_) paused_->setEnabled(true);
}

}  // namespace zet
