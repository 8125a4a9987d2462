/*
 * Plays the list once: the decoder fills the queue on its own thread while the window, on this
 * thread's event loop, takes and paints frames until it calls back finished. The summary and exit
 * status come from the window's reports.
 */
#include "tools/movraplay/player_session.h"

#include <QEventLoop>
#include <QGuiApplication>
#include <QMessageBox>
#include <ostream>
#include <thread>

#include "tools/movraplay/player_summary.h"

namespace zet::play {

bool onRealDisplay() {
  const QString platform = QGuiApplication::platformName();
  return platform != "offscreen" && platform != "minimal";
}

int playMovies(const PlayerPlan& plan, const PlayerHooks& hooks, std::ostream& summary) {
  FrameQueue queue;
  MovieDecoder decoder(plan, queue, hooks.sound);
  std::thread decoding([&decoder] { decoder.run(); });

  PlayerWindow window(plan, queue, decoder, hooks.shown);
  QEventLoop loop;
  bool finished = false;
  window.onFinished([&] {
    finished = true;
    loop.quit();
  });
  window.show();
  if (hooks.started) hooks.started(window);
  // The started hook may already have ended the play, and a quit before exec would not stop a
  // later exec, so the loop is skipped then.
  if (!finished) loop.exec();
  queue.close();
  decoding.join();
  window.hide();

  if (plan.summary) {
    const std::string text = summaryText(window.reports());
    summary << text << std::flush;
    if (onRealDisplay()) QMessageBox::information(nullptr, "Movra Player", QString::fromStdString(text));
  }
  for (const auto& report : window.reports()) {
    if (!report->failure.empty()) return 1;
  }
  return 0;
}

}  // namespace zet::play
