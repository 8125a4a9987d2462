#include "zetutil/qt/qt_dialog_frame.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QPushButton>
#include <QScreen>
#include <QSessionManager>
#include <QThread>
#include <QTimer>

#include "zetutil/qt/qt_live_widget.h"
#include "zetutil/status/dialog_frame_model.h"

namespace zet {
namespace {

// The message the work's end posts to the dialog.
const auto kWorkEndedEvent = static_cast<QEvent::Type>(QEvent::User + 0x0C88);

const char* const kControlIdProperty = "controlId";

// The caller's show commands: hidden, minimised or maximised, else shown.
constexpr int kShowHide = 0;
constexpr int kShowMinimised = 2;
constexpr int kShowMaximised = 3;
constexpr int kMinimise = 6;
constexpr int kShowMinimisedInactive = 7;

QAbstractButton* controlButton(QDialog* dialog, std::int32_t control) {
  for (QAbstractButton* button : dialog->findChildren<QAbstractButton*>()) {
    const QVariant id = button->property(kControlIdProperty);
    if (id.isValid() && id.toInt() == control) return button;
  }
  return nullptr;
}

WindowRect rectOf(const QRect& rect) { return {rect.x(), rect.y(), rect.width(), rect.height()}; }

}  // namespace

QtDialogFrame::QtDialogFrame(DialogFrameHost& host) : host_(host) {}

bool QtDialogFrame::run() {
  auto* dialog = static_cast<QDialog*>(host_.makeDialog());
  if (!dialog) return false;
  dialog_ = dialog;
  watched_ = dialog;
  prepare(dialog);
  title_ = dialog->windowTitle();
  host_.dialogMade(dialog, title_.toStdString());
  showByCommand(dialog);
  host_.startWork([this](std::int32_t result) {
    QMetaObject::invokeMethod(this, [this, result] { workEnded(result); }, Qt::QueuedConnection);
  });
  if (dialog_) {
    QEventLoop loop;
    connect(dialog_, &QObject::destroyed, &loop, &QEventLoop::quit);
    loop.exec();
  }
  // The work may still ask its questions, which need this thread's events.
  while (!host_.workDone()) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QThread::msleep(5);
  }
  // The work's end was queued to this object; let it find no dialog.
  QCoreApplication::processEvents();
  return true;
}

void QtDialogFrame::prepare(QDialog* dialog) {
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  const std::string icon = host_.iconFile();
  if (!icon.empty()) dialog->setWindowIcon(QIcon(QString::fromStdString(icon)));
  dialog->installEventFilter(this);
  for (QAbstractButton* button : dialog->findChildren<QAbstractButton*>()) {
    const QVariant id = button->property(kControlIdProperty);
    if (!id.isValid()) continue;
    const std::int32_t control = id.toInt();
    connect(button, &QAbstractButton::clicked, this, [this, control] { command(control); });
  }
  connect(dialog, &QObject::destroyed, this, [this] { host_.dialogGone(); });
  // A logout: allowed once the work is done; before, the inverse of the
  // command handler's answer for control 2.
  connect(qApp, &QGuiApplication::commitDataRequest, dialog, [this](QSessionManager& manager) {
    if (!host_.workDone() && host_.command(kCancelControl) != 0) manager.cancel();
  });
  place(dialog);
}

void QtDialogFrame::place(QDialog* dialog) {
  QWidget* owner = liveWidget(host_.owner());
  const QScreen* screen = owner ? owner->screen() : QGuiApplication::primaryScreen();
  if (!screen) return;
  // The size the dialog will show at, before it is shown.
  dialog->adjustSize();
  const QSize size = dialog->frameGeometry().size();
  const QRect available = screen->availableGeometry();
  // Without an owner in this process the dialog is centred on the screen.
  if (!owner) {
    dialog->move(available.center() - QPoint(size.width() / 2, size.height() / 2));
    return;
  }
  const WindowRect placed =
      placeDialogOverOwner(rectOf(owner->frameGeometry()), size.width(), size.height(), rectOf(available));
  dialog->move(placed.x, placed.y);
}

void QtDialogFrame::showByCommand(QDialog* dialog) {
  switch (host_.showCommand()) {
    case kShowHide:
      return;
    case kShowMinimised:
    case kMinimise:
    case kShowMinimisedInactive:
      dialog->showMinimized();
      break;
    case kShowMaximised:
      dialog->showMaximized();
      break;
    default:
      dialog->show();
  }
  dialog->activateWindow();
  // The focus goes to the default push button, else the first control.
  for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
    if (button->isDefault()) {
      button->setFocus();
      return;
    }
  }
  const QList<QWidget*> controls = dialog->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
  if (!controls.isEmpty()) controls.front()->setFocus();
}

void QtDialogFrame::command(std::int32_t control) {
  if (host_.command(control) == 0 && dialog_) dialog_->deleteLater();
}

// On the window thread, so that "the dialog still exists" is asked where it
// can change.
void QtDialogFrame::workEnded(std::int32_t result) {
  if (!dialog_) return;
  const WorkEnd end = dialogWorkEnd(result, title_.toStdString());
  if (end.keepOpen) {
    if (QAbstractButton* button = controlButton(dialog_, kCancelControl)) button->setText(kDoneButtonText);
    dialog_->setWindowTitle(QString::fromStdString(end.doneTitle));
    host_.dialogTitleChanged(end.doneTitle);
  } else {
    host_.setAutoClose();
  }
  QCoreApplication::postEvent(dialog_, new QEvent(kWorkEndedEvent));
}

void QtDialogFrame::startTimer1(std::uint32_t milliseconds) {
  if (!dialog_) return;
  auto* timer = dialog_->findChild<QTimer*>(QStringLiteral("zetDialogTimer1"), Qt::FindDirectChildrenOnly);
  if (!timer) {
    timer = new QTimer(dialog_);
    timer->setObjectName(QStringLiteral("zetDialogTimer1"));
    connect(timer, &QTimer::timeout, this, [this] { host_.timerTick(); });
  }
  timer->start(static_cast<int>(std::min<std::uint32_t>(milliseconds, INT32_MAX)));
}

bool QtDialogFrame::eventFilter(QObject* watched, QEvent* event) {
  if (watched != watched_) return false;
  if (host_.filterTakes(static_cast<std::uint32_t>(event->type()))) return true;
  switch (event->type()) {
    case QEvent::Close:
      // Before the work is done the close box is a press of control 2 and
      // the dialog stays.
      if (host_.workDone()) return false;
      host_.command(kCancelControl);
      event->ignore();
      return true;
    case QEvent::KeyPress:
      // Escape would reject the dialog behind the frame's back: it is the
      // Cancel control's command.
      if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        command(kCancelControl);
        return true;
      }
      return false;
    default:
      break;
  }
  if (event->type() == kWorkEndedEvent) {
    if (host_.autoClose()) {
      dialog_->deleteLater();
    } else {
      dialog_->activateWindow();
      dialog_->setFocus();
    }
    return true;
  }
  return false;
}

}  // namespace zet
