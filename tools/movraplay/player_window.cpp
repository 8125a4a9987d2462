#include "tools/movraplay/player_window.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>
#include <algorithm>
#include <cmath>
#include <iostream>
#include <utility>

#include "tools/movraplay/movie_decoder.h"

namespace zet::play {
namespace {

// The window looks at the queue at least this often while a frame is not
// yet due or not yet decoded: the clock may be the sound's, which no timer
// of ours can wait for exactly.
constexpr int kLongestWaitMs = 2;

Qt::WindowFlags playerWindowFlags(const PlayerPlan& plan) {
  Qt::WindowFlags flags = Qt::Window;
  if (plan.windowStyle == WindowStyle::BorderOnly) flags |= Qt::CustomizeWindowHint;
  if (plan.windowStyle == WindowStyle::Bare) flags |= Qt::FramelessWindowHint;
  if (plan.alwaysOnTop) flags |= Qt::WindowStaysOnTopHint;
  return flags;
}

// A size of the plan for one side: pixels, or the picture times the
// magnitude of a negative value; -1 is settled by the caller.
int sideSize(std::optional<int> planned, int picture) {
  if (!planned) return picture;
  return *planned > 0 ? *planned : picture * -*planned;
}

}  // namespace

PlayerWindow::PlayerWindow(const PlayerPlan& plan, FrameQueue& queue, MovieDecoder& decoder,
                           std::function<void(const ShownFrame&)> onShown)
    : QWidget(nullptr, playerWindowFlags(plan)),
      plan_(plan),
      queue_(queue),
      decoder_(decoder),
      on_shown_(std::move(onShown)) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  if (plan.hidePointer) setCursor(Qt::BlankCursor);
  setWindowTitle("Movra Player");
  timer_.setSingleShot(true);
  timer_.setTimerType(Qt::PreciseTimer);
  connect(&timer_, &QTimer::timeout, this, [this] { tick(); });
  timer_.start(0);
}

void PlayerWindow::tick() {
  if (done_) return;
  const int wait = takeDueFrames();
  if (!done_) timer_.start(wait);
}

int PlayerWindow::takeDueFrames() {
  while (const DecodedFrame* next = queue_.front()) {
    if (next->movie < skip_below_) {
      queue_.pop();
      continue;
    }
    if (!in_movie_ || next->movie != movie_) startMovie(*next);
    if (!report_) {  // the list's end
      queue_.pop();
      stop();
      return 0;
    }
    if (paused_) return kLongestWaitMs;
    const bool fastest = plan_.pace == Pace::Fastest;
    const double clock = clock_->now();
    if (!fastest && clock < next->due) {
      return std::clamp(static_cast<int>((next->due - clock) * 1000), 0, kLongestWaitMs);
    }
    std::optional<DecodedFrame> frame = queue_.pop();
    if (frame->end) {
      endMovie();
      continue;
    }
    // Late: its successor is due already (a movie without a usable rate
    // has every frame due at once, and shows them all).
    if (!fastest && !plan_.showEveryFrame && frame->nextDue > frame->due && clock >= frame->nextDue) {
      ++report_->late;
      continue;
    }
    showFrame(*frame, clock);
    // One picture per pass keeps the window answering keys at any rate.
    return 0;
  }
  return kLongestWaitMs;
}

void PlayerWindow::startMovie(const DecodedFrame& frame) {
  if (in_movie_) endMovie();
  in_movie_ = true;
  movie_ = frame.movie;
  clock_ = frame.clock;
  report_ = frame.report;
  movie_start_ = std::chrono::steady_clock::now();
  if (report_ && !report_->failure.empty()) std::cerr << "movraplay: " << report_->failure << '\n';
  if (clock_ && paused_) clock_->pause(true);
  updateCaption();
}

void PlayerWindow::endMovie() {
  if (!in_movie_) return;
  in_movie_ = false;
  if (report_) {
    report_->seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - movie_start_).count();
    reports_.push_back(report_);
  }
  clock_.reset();
  report_.reset();
}

void PlayerWindow::showFrame(DecodedFrame& frame, double clock) {
  if (!window_fitted_) fitWindow(frame.picture);
  queue_.recycle(std::exchange(picture_, std::move(frame.picture)));
  ++report_->shown;
  if (on_shown_) on_shown_(ShownFrame{frame.movie, frame.index, clock, frame.due, picture_});
  if (plan_.captionFigures) updateCaption();
  repaint();
}

void PlayerWindow::fitWindow(const QImage& picture) {
  window_fitted_ = true;
  if (plan_.fullScreen) {
    showFullScreen();
    return;
  }
  QSize size(sideSize(plan_.width, picture.width()), sideSize(plan_.height, picture.height()));
  const QScreen* screen = QGuiApplication::primaryScreen();
  if ((plan_.width == -1 || plan_.height == -1) && screen) {
    // As large as the screen allows, the picture's aspect kept.
    size = picture.size().scaled(screen->availableSize(), Qt::KeepAspectRatio);
  }
  resize(size.expandedTo(QSize(1, 1)));
  if (plan_.x || plan_.y) move(plan_.x.value_or(x()), plan_.y.value_or(y()));
}

void PlayerWindow::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QColor outside = plan_.blackOutside ? QColor(Qt::black) : palette().color(QPalette::Window);
  if (picture_.isNull()) {
    painter.fillRect(rect(), outside);
    return;
  }
  QRect target = rect();
  if (plan_.fullScreen || picture_.size() != size()) {
    // Scaled to fit with its aspect, centred.
    const QSize fitted = picture_.size().scaled(size(), Qt::KeepAspectRatio);
    target = QRect(QPoint((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted);
    const QRegion around = QRegion(rect()).subtracted(QRegion(target));
    for (const QRect& part : around) painter.fillRect(part, outside);
  }
  painter.drawImage(target, picture_);
}

void PlayerWindow::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Space:
      if (!plan_.pauseDisabled) setPaused(!paused_);
      break;
    case Qt::Key_Period:
      if (!plan_.skipDisabled && in_movie_ && report_) {
        skip_below_ = movie_ + 1;
        decoder_.skip(movie_);
        queue_.dropMovie(movie_);
        endMovie();
      }
      break;
    case Qt::Key_Escape:
      if (!plan_.stopDisabled) stop();
      break;
    default:
      QWidget::keyPressEvent(event);
  }
}

void PlayerWindow::closeEvent(QCloseEvent* event) {
  stop();
  event->accept();
}

void PlayerWindow::changeEvent(QEvent* event) {
  if (event->type() == QEvent::ActivationChange && !plan_.playWithoutFocus) {
    // Only a window that had the focus pauses when it loses it (a window
    // that never had it, as offscreen, plays on).
    const bool active = isActiveWindow();
    if (was_active_ && !active && !paused_) {
      setPaused(true);
      paused_by_focus_ = true;
    } else if (active && paused_by_focus_) {
      setPaused(false);
    }
    was_active_ = active;
  }
  QWidget::changeEvent(event);
}

void PlayerWindow::setPaused(bool paused) {
  paused_ = paused;
  paused_by_focus_ = false;
  if (clock_) clock_->pause(paused);
  updateCaption();
}

void PlayerWindow::stop() {
  if (done_) return;
  done_ = true;
  timer_.stop();
  endMovie();
  queue_.close();
  if (finished_) finished_();
}

void PlayerWindow::updateCaption() {
  QString caption = "Movra Player";
  if (report_) caption += " - " + QString::fromStdString(report_->name);
  if (paused_) caption += " (paused)";
  if (plan_.captionFigures && report_) {
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - movie_start_).count();
    caption += QString(" - %1 shown, %2 skipped, %3 fps")
                   .arg(report_->shown)
                   .arg(report_->late)
                   .arg(seconds > 0 ? report_->shown / seconds : 0.0, 0, 'f', 1);
  }
  setWindowTitle(caption);
}

}  // namespace zet::play
