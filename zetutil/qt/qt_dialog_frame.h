// The dialog frame with a Qt dialog: the caller's dialog on the window
// thread, the work on its own thread, every change the work's end makes to
// the dialog queued to the window thread.
#pragma once

#include <QDialog>
#include <QPointer>
#include <cstdint>

#include "zetutil/status/dialog_frame_host.h"

namespace zet {

class QtDialogFrame final : public QObject {
 public:
  explicit QtDialogFrame(DialogFrameHost& host);

  // False when the factory made no dialog.
  bool run();
  // Timer 1 of the dialog, started or restarted; on the window thread.
  void startTimer1(std::uint32_t milliseconds);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void prepare(QDialog* dialog);
  void place(QDialog* dialog);
  void showByCommand(QDialog* dialog);
  void command(std::int32_t control);
  void workEnded(std::int32_t result);

  DialogFrameHost& host_;
  QPointer<QDialog> dialog_;
  // The dialog as the events name it, compared without a cast: its child
  // events still arrive while it is half destroyed.
  const QObject* watched_ = nullptr;
  QString title_;
};

}  // namespace zet
