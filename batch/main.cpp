// zetbatch: the batch editor. It queues the command texts the front end
// sends over the local channel and runs them on this machine's processors,
// keeping the queue in its list file and showing it in its window when a
// display is there (with --cli, on the terminal); `zetbatch run FILE` runs a
// file of batch texts once.
#include <QApplication>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>

#include "batch/model/batch_editor_service.h"
#include "batch/model/batch_list_file.h"
#include "batch/model/batch_scheduler.h"
#include "batch/model/batch_settings.h"
#include "batch/model/local_runner.h"
#include "batch/model/parallel_runner.h"
#include "batch/program/terminal_queue_view.h"
#include "batch/program/zetbatch_options.h"
#include "batch/qt/batch_queue_window.h"
#include "platform/cpu.h"
#include "platform/display.h"
#include "platform/file.h"
#include "platform/interrupt.h"
#include "platform/profile.h"
#include "platform/terminal.h"

namespace batch {
namespace {

// How long one round of the loop waits for the jobs, so that texts from the
// front end are answered well within its 1000 ms.
constexpr int kRoundMilliseconds = 20;
// The largest exit status `run` gives; higher ones a shell reads as signals.
constexpr int kMostFailures = 125;
constexpr int kInterrupted = 130;

// The runner of the settings' BatchRunner: GNU parallel over the BatchHosts
// when it names some, else this machine's processors.
std::unique_ptr<JobRunner> jobRunner(const ZetbatchOptions& options) {
  const std::string programFolder = platform::executableFolder();
  BatchSettings settings = readBatchSettings(platform::winIniPath(), programFolder);
  if (settings.runner == RunnerKind::Parallel && !settings.hosts.empty()) {
    return std::make_unique<ParallelRunner>(std::move(settings), programFolder,
                                            std::filesystem::temp_directory_path().string());
  }
  if (settings.runner == RunnerKind::Parallel) {
    std::fputs("zetbatch: BatchRunner=parallel needs BatchHosts; the jobs run on this machine\n", stderr);
  } else if (settings.runner == RunnerKind::Slurm) {
    std::fputs("zetbatch: BatchRunner=slurm is not built in; the jobs run on this machine\n", stderr);
  }
  return std::make_unique<LocalRunner>(programFolder, localSlotsFor(options.slots, platform::processorCount()));
}

std::optional<TerminalQueueView> terminalView(BatchQueue& queue, const ZetbatchOptions& options) {
  if (!options.terminal) return std::nullopt;
  return std::optional<TerminalQueueView>(std::in_place, queue, stderr, platform::standardErrorIsTerminal());
}

void tell(std::optional<TerminalQueueView>& view, const std::string& message) {
  if (view) {
    view->refusal(message);
  } else {
    std::fprintf(stderr, "zetbatch: %s\n", message.c_str());
  }
}

int runEditor(const ZetbatchOptions& options, char** argv) {
  const std::string requested =
      options.listFile.empty() ? platform::executableFolder() + "Default.zlst" : options.listFile;
  const std::string listPath = listFileLocation(requested);
  if (handOverToRunningEditor(listPath)) return 0;

  // The window toolkit ends the process when it cannot reach the display,
  // so without one the editor keeps to the terminal.
  const bool window = !options.terminal && platform::displayReachable();
  // The toolkit sees no arguments, so that no list file is taken for one of
  // its options.
  int toolkitArgc = 1;
  std::optional<QApplication> application;
  if (window) application.emplace(toolkitArgc, argv);

  BatchQueue queue;
  BatchListStore store(queue, listPath);
  std::optional<TerminalQueueView> view = terminalView(queue, options);
  for (const std::string& refusal : store.load()) tell(view, refusal);
  std::string reason;
  auto service = BatchEditorService::listen(
      queue, listPath, [&view](const std::string& message) { tell(view, message); }, reason);
  if (!service) {
    std::fprintf(stderr, "zetbatch: cannot listen for the front end: %s\n", reason.c_str());
    return 1;
  }
  const std::unique_ptr<JobRunner> runner = jobRunner(options);
  BatchScheduler scheduler(queue, *runner);
  platform::startRecordingInterrupts();
  // One round of the editor: texts from the front end, the jobs, the list.
  const auto round = [&](int waitMilliseconds) {
    service->serve();
    scheduler.step(waitMilliseconds);
    if (!store.saveIfChanged()) std::fprintf(stderr, "zetbatch: cannot write the list %s\n", listPath.c_str());
    if (view) view->refresh();
    return !platform::takeInterrupt() && !service->closeRequested();
  };
  if (window) {
    BatchQueueWindow queueWindow(queue, scheduler);
    // The rounds run between the window's events and never wait for the
    // jobs, so the window stays responsive; the timer paces them instead.
    QTimer rounds;
    QObject::connect(&rounds, &QTimer::timeout, [&] {
      if (!round(0)) QApplication::quit();
    });
    rounds.start(kRoundMilliseconds);
    queueWindow.show();
    QApplication::exec();
  } else {
    while (round(kRoundMilliseconds)) {
    }
  }
  // Ending the editor ends its jobs; the list keeps them as waiting.
  store.saveIfChanged();
  return 0;
}

int runFile(const ZetbatchOptions& options) {
  std::ifstream in(options.runFile, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "zetbatch: cannot read %s\n", options.runFile.c_str());
    return 1;
  }
  const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  BatchQueue queue;
  std::optional<TerminalQueueView> view = terminalView(queue, options);
  const std::vector<std::string> refused = readListFileText(text, queue);
  for (const std::string& refusal : refused) tell(view, refusal);
  const std::unique_ptr<JobRunner> runner = jobRunner(options);
  BatchScheduler scheduler(queue, *runner);
  platform::startRecordingInterrupts();
  while (!queue.idle()) {
    if (platform::takeInterrupt()) return kInterrupted;
    scheduler.step(kRoundMilliseconds);
    if (view) view->refresh();
  }
  const std::size_t failed = queue.count(JobState::Failed) + refused.size();
  std::fprintf(stdout, "%zu done, %zu failed\n", queue.count(JobState::Done), failed);
  return static_cast<int>(std::min<std::size_t>(failed, kMostFailures));
}

}  // namespace
}  // namespace batch

int main(int argc, char** argv) {
  const auto read = batch::readZetbatchOptions(argc, argv);
  if (const auto* error = std::get_if<std::string>(&read)) {
    std::fprintf(stderr, "zetbatch: %s\n%s", error->c_str(), batch::kZetbatchHelp);
    return 2;
  }
  const batch::ZetbatchOptions& options = std::get<batch::ZetbatchOptions>(read);
  switch (options.mode) {
    case batch::ZetbatchOptions::Mode::Help:
      std::fputs(batch::kZetbatchHelp, stdout);
      return 0;
    case batch::ZetbatchOptions::Mode::Version:
      std::printf("zetbatch %s\n", ZET_VERSION);
      return 0;
    case batch::ZetbatchOptions::Mode::Run:
      return batch::runFile(options);
    case batch::ZetbatchOptions::Mode::Editor:
      break;
  }
  return batch::runEditor(options, argv);
}
