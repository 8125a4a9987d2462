// The status window as a Qt window: one line of status text, the subtitle
// under it and the Cancel button, on light grey.
#pragma once

#include <QPointer>
#include <QPushButton>
#include <QSocketNotifier>
#include <QWidget>
#include <functional>
#include <memory>

#include "zetutil/status/status_view.h"
#include "zetutil/status/window_toolkit.h"

namespace zet {

class StatusWidget final : public QWidget {
 public:
  StatusWidget(const StatusWindowSetup& setup, std::function<bool()> closeRequested,
               std::function<void()> restored);

  void setStatusText(const QString& text);
  QPushButton* button() const { return button_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;

 private:
  QString text_;
  const QString subtitle_;
  QPushButton* button_;
  const std::function<bool()> closeRequested_;
  const std::function<void()> restored_;
};

class QtStatusView final : public StatusView {
 public:
  QtStatusView(const StatusWindowSetup& setup, StatusViewEvents& events);
  ~QtStatusView() override;

  void* handle() const override { return widget_.data(); }
  bool exists() const override { return widget_ && !closedByUser_; }
  bool visible() const override;
  bool asksOnTerminal() const override { return false; }
  void show() override;
  void showText(const std::string& text) override;
  bool pump() override;
  void bringToFront() override;
  void waitForDone(const std::function<bool()>& over) override;
  void close(const std::string& finalReport) override;

 private:
  StatusViewEvents& events_;
  QPointer<StatusWidget> widget_;
  bool closedByUser_ = false;
  bool quitReported_ = false;
};

// Message boxes open over the status window take Ctrl-C themselves (or
// leave it waiting): the window's own watch rests meanwhile.
class StatusInterruptPause {
 public:
  StatusInterruptPause();
  ~StatusInterruptPause();
  StatusInterruptPause(const StatusInterruptPause&) = delete;
  StatusInterruptPause& operator=(const StatusInterruptPause&) = delete;

 private:
  QPointer<QSocketNotifier> paused_;
};

}  // namespace zet
