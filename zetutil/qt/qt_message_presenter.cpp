/*
 * Presents zetutil message boxes as QMessageBox. Without an application object, the box's default
 * answer is returned unshown. On the application's thread the box is shown directly. From any
 * other thread it is handed to that thread with a blocking queued call, and the caller waits for
 * it. Each answer gets one standard button, and the clicked button is mapped back to its answer.
 */
#include "zetutil/qt/qt_message_presenter.h"

#include <unistd.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QSocketNotifier>
#include <QThread>
#include <map>
#include <memory>

#include "zetutil/qt/qt_live_widget.h"
#include "zetutil/qt/qt_status_window.h"

namespace zet {
namespace {

QMessageBox::Icon iconOf(MessageIcon icon) {
  switch (icon) {
    case MessageIcon::Question:
      return QMessageBox::Question;
    case MessageIcon::Stop:
      return QMessageBox::Critical;
    case MessageIcon::Information:
      break;
  }
  return QMessageBox::Information;
}

QMessageBox::StandardButton buttonOf(MessageAnswer answer) {
  switch (answer) {
    case MessageAnswer::Ok:
      return QMessageBox::Ok;
    case MessageAnswer::Cancel:
      return QMessageBox::Cancel;
    case MessageAnswer::Yes:
      return QMessageBox::Yes;
    case MessageAnswer::No:
      return QMessageBox::No;
  }
  return QMessageBox::Ok;
}

}  // namespace

MessageAnswer QtMessagePresenter::present(const MessageBox& box) {
  QCoreApplication* application = QCoreApplication::instance();
  // The program ended its application: no box can be shown any more.
  if (!application) return defaultAnswer(box);
  if (QThread::currentThread() == application->thread()) return showOnWindowThread(box);
  // A question of a work thread waits for its answer on the window thread.
  MessageAnswer answer = defaultAnswer(box);
  QMetaObject::invokeMethod(
      application, [&] { answer = showOnWindowThread(box); }, Qt::BlockingQueuedConnection);
  return answer;
}

MessageAnswer QtMessagePresenter::showOnWindowThread(const MessageBox& box) {
  QMessageBox message(iconOf(box.icon), QString::fromStdString(box.caption), QString::fromStdString(box.text),
                      QMessageBox::NoButton, liveWidget(box.owner));
  std::map<QAbstractButton*, MessageAnswer> answers;
  for (const MessageAnswer answer : buttonAnswers(box.buttons)) {
    // The map records which answer each added button stands for, so the click is read back without
    // comparing standard-button codes.
    answers[message.addButton(buttonOf(answer))] = answer;
  }
  const MessageAnswer fallback = defaultAnswer(box);
  message.setDefaultButton(buttonOf(fallback));
  // The cancel question: a Ctrl-C while it is open answers Yes. Other boxes
  // leave the press waiting for the status window.
  std::unique_ptr<QSocketNotifier> interrupts;
  if (box.interruptAnswersYes && interruptDescriptor_ >= 0) {
    interrupts = std::make_unique<QSocketNotifier>(interruptDescriptor_, QSocketNotifier::Read);
    QObject::connect(interrupts.get(), &QSocketNotifier::activated, &message, [&] {
      char mark = 0;
      // One byte is consumed per notification, and only a successful one-byte read presses the
      // box's Yes button.
      if (read(interruptDescriptor_, &mark, 1) == 1) message.button(QMessageBox::Yes)->click();
    });
  }
  // While this object lives, the status window's own Ctrl-C notifier is disabled, and it is
  // re-enabled when the box returns.
  const StatusInterruptPause pause;
  message.exec();
  const auto chosen = answers.find(message.clickedButton());
  // A close that used none of the added buttons finds nothing in the map and yields the default
  // answer.
  return chosen != answers.end() ? chosen->second : fallback;
}

}  // namespace zet
