#include "zetutil/qt/qt_window_toolkit.h"

#include <QApplication>
#include <QPointer>
#include <QThread>

#include "zetutil/qt/qt_avi_codec_dialog.h"
#include "zetutil/qt/qt_dialog_frame.h"
#include "zetutil/qt/qt_message_presenter.h"
#include "zetutil/qt/qt_status_window.h"

namespace zet {
namespace {

class QtWindowToolkit final : public WindowToolkit {
 public:
  // Windows belong to the application's thread; a status window opened on
  // another thread stays on the terminal.
  std::unique_ptr<StatusView> openStatusWindow(const StatusWindowSetup& setup, StatusViewEvents& events) override {
    if (!onWindowThread()) return nullptr;
    presenter_.setInterruptDescriptor(setup.interruptDescriptor);
    return std::make_unique<QtStatusView>(setup, events);
  }

  MessagePresenter& presenter() override { return presenter_; }

  bool runDialogFrame(DialogFrameHost& host) override {
    if (!onWindowThread()) return false;
    QtDialogFrame frame(host);
    frame_ = &frame;
    const bool ran = frame.run();
    frame_ = nullptr;
    return ran;
  }

  bool runAviCodecDialog(output::AviCodecChoiceModel& model, void* owner) override {
    if (!onWindowThread()) return false;
    runQtAviCodecDialog(model, owner);
    return true;
  }

  // The work thread may ask for the timer: it is made on the window thread.
  bool startDialogTimer(std::uint32_t milliseconds) override {
    QCoreApplication* application = QCoreApplication::instance();
    if (!application) return false;
    const auto start = [this, milliseconds] {
      if (frame_) frame_->startTimer1(milliseconds);
    };
    if (onWindowThread()) {
      start();
    } else {
      QMetaObject::invokeMethod(application, start, Qt::QueuedConnection);
    }
    return true;
  }

 private:
  static bool onWindowThread() {
    const QCoreApplication* application = QCoreApplication::instance();
    return application && QThread::currentThread() == application->thread();
  }

  QtMessagePresenter presenter_;
  QPointer<QtDialogFrame> frame_;
};

// QApplication keeps references to these for its whole life.
int applicationArgc = 1;
char applicationName[] = "zetutil";
char* applicationArgv[] = {applicationName, nullptr};

}  // namespace

WindowToolkit* qtWindowToolkit(int interfaceVersion, bool mayCreateApplication) {
  if (interfaceVersion != kWindowToolkitInterfaceVersion) return nullptr;
  if (QCoreApplication* running = QCoreApplication::instance()) {
    // A console application cannot show widgets.
    if (!qobject_cast<QApplication*>(running)) return nullptr;
  } else if (!mayCreateApplication) {
    return nullptr;
  } else {
    // Made once and kept for the process, like the toolkit itself.
    new QApplication(applicationArgc, applicationArgv);
  }
  static QtWindowToolkit toolkit;
  return &toolkit;
}

}  // namespace zet
