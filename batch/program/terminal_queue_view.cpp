/*
 * Writes the queue to a stdio stream: the queue's listener hands each Changed event to jobChanged,
 * which writes a line per ended job, and the owner's loop calls refresh for the running jobs'
 * progress lines. In place, linesShown_ counts the lines last drawn, so any other output first
 * clears them with escape codes and the block is drawn again below it.
 */
#include "batch/program/terminal_queue_view.h"

#include <cmath>

namespace batch {
namespace {

// Outside in-place mode, each running job's line is written at most this often.
constexpr std::chrono::seconds kLineInterval{1};
// In place, the lines are drawn again no more often than the eye follows.
constexpr std::chrono::milliseconds kRedrawInterval{100};

}  // namespace

TerminalQueueView::TerminalQueueView(BatchQueue& queue, std::FILE* out, bool redrawInPlace)
    : queue_(queue), out_(out), redrawInPlace_(redrawInPlace) {
  queue_.addListener([this](const QueueEvent& event) {
    if (event.kind == QueueEvent::Kind::Changed) jobChanged(event.job);
  });
}

std::string TerminalQueueView::progressLine(const BatchJob& job) const {
  std::string line = "[" + std::to_string(job.id) + " " + job.host + "] ";
  if (job.progress) {
    // Floored, so 0.999 shows 99% and 100% appears only when progress reaches 1.
    line += std::to_string(static_cast<int>(std::floor(*job.progress * 100))) + "% ";
  } else {
    line += "...  ";
  }
  return line + job.command;
}

void TerminalQueueView::eraseProgressLines() {
  // Up one line and clear it, for every line drawn last time.
  for (; linesShown_ > 0; --linesShown_) std::fputs("\x1b[1A\x1b[2K", out_);
}

void TerminalQueueView::jobChanged(std::uint64_t id) {
  const BatchJob* job = queue_.job(id);
  // A job still waiting or running gets no line here; its progress shows only through refresh.
  if (!job || job->state == JobState::Waiting || job->state == JobState::Running) return;
  if (redrawInPlace_) eraseProgressLines();
  // Dropping its throttle time keeps the map from growing with ended jobs, and a later run of the
  // same id prints its first line at once.
  lastWritten_.erase(id);
  std::string line = std::string(jobStateName(job->state)) + " [" + std::to_string(job->id) + "]";
  if (job->state == JobState::Failed) line += " exit status " + std::to_string(job->exitStatus);
  std::fprintf(out_, "%s: %s\n", line.c_str(), job->command.c_str());
  if (job->state == JobState::Failed) {
    for (const std::string& tail : job->outputTail) std::fprintf(out_, "    %s\n", tail.c_str());
  }
  std::fflush(out_);
}

void TerminalQueueView::refusal(const std::string& message) {
  if (redrawInPlace_) eraseProgressLines();
  std::fprintf(out_, "%s\n", message.c_str());
  std::fflush(out_);
}

void TerminalQueueView::refresh() {
  const Clock::time_point now = Clock::now();
  if (redrawInPlace_) {
    // Skipping here leaves the lines of the last redraw on screen untouched.
    if (now - lastRedraw_ < kRedrawInterval) return;
    lastRedraw_ = now;
    eraseProgressLines();
  }
  for (const BatchJob& job : queue_.jobs()) {
    if (job.state != JobState::Running) continue;
    if (!redrawInPlace_) {
      const auto last = lastWritten_.find(job.id);
      if (last != lastWritten_.end() && now - last->second < kLineInterval) continue;
      lastWritten_[job.id] = now;
    }
    std::fprintf(out_, "%s\n", progressLine(job).c_str());
    if (redrawInPlace_) ++linesShown_;
  }
  std::fflush(out_);
}

}  // namespace batch
