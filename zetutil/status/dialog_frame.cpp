/*
 * Runs the one dialog frame of the process. runDialogFrame builds a DialogFrame from the caller's
 * resources. It hands the frame to the window toolkit when there is one, or else runs the work
 * without a window, and then joins the work thread for its result. The frame puts the dialog
 * handle, owner, title, timer and filter into one shared record guarded by a mutex. Questions,
 * message boxes and timers asked for from the work thread use that record to find the current
 * dialog. The record outlives each frame, and the destructor clears all of it except the filter.
 */
#include "zetutil/status/dialog_frame.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/interrupt.h"
#include "zetutil/core/message_presenter.h"
#include "zetutil/status/dialog_frame_host.h"
#include "zetutil/status/dialog_frame_model.h"
#include "zetutil/status/window_toolkit.h"

namespace zet {
namespace {

// How often the waiting thread of the terminal form looks for Ctrl-C.
constexpr std::chrono::milliseconds kInterruptPoll{50};

// What the work thread and the questions read while the window thread
// changes it.
struct SharedDialogState {
  std::mutex mutex;
  void* dialog = nullptr;
  void* owner = nullptr;
  std::string title;
  ZetDialogTimer timer = nullptr;
  ZetDialogFilter filter = nullptr;
};

SharedDialogState& shared() {
  // A function-local static, made on first use, so every caller shares one record.
  static SharedDialogState state;
  return state;
}

class DialogFrame final : public DialogFrameHost {
 public:
  DialogFrame(const ZetResources& resources, void* owner, void* argument, int showCommand, bool autoClose,
              ZetDialogWork work, ZetDialogCommand commandHandler)
      : resources_(resources),
        owner_(owner),
        argument_(argument),
        showCommand_(showCommand),
        autoClose_(autoClose),
        work_(work),
        command_(commandHandler) {
    std::lock_guard lock(shared().mutex);
    // The owner is published before any dialog exists, so a question asked early goes to the
    // owner.
    shared().owner = owner;
  }

  ~DialogFrame() {
    // The join comes first, so the work thread has stopped using this frame and the shared record
    // before they are reset.
    if (worker_.joinable()) worker_.join();
    std::lock_guard lock(shared().mutex);
    shared().dialog = nullptr;
    shared().owner = nullptr;
    shared().title.clear();
    shared().timer = nullptr;
  }

  DialogFrame(const DialogFrame&) = delete;
  DialogFrame& operator=(const DialogFrame&) = delete;

  void* owner() const override { return owner_; }
  int showCommand() const override { return showCommand_; }
  std::string iconFile() const override { return resources_.icon_file ? resources_.icon_file : ""; }
  void* makeDialog() override { return resources_.make_dialog(owner_, resources_.factory_context); }

  void dialogMade(void* dialog, const std::string& title) override {
    // The atomic copy serves the work thread and the handlers without taking the mutex. The shared
    // copy serves the message boxes.
    dialog_.store(dialog);
    std::lock_guard lock(shared().mutex);
    shared().dialog = dialog;
    shared().title = title;
  }

  void dialogTitleChanged(const std::string& title) override {
    std::lock_guard lock(shared().mutex);
    shared().title = title;
  }

  void startWork(std::function<void(std::int32_t)> ended) override {
    // The thread captures this, so the frame must outlive it. The destructor and finish both join
    // it.
    worker_ = std::thread([this, ended = std::move(ended)] {
      const std::int32_t result = work_ ? work_(argument_, dialog_.load()) : 0;
      result_.store(result);
      // ended runs before workDone_ is set, so the work counts as done only after ended has
      // returned.
      if (ended) ended(result);
      {
        // The flag is set under doneMutex_, so the notify cannot fall between runWithoutWindow's
        // check and its wait.
        std::lock_guard lock(doneMutex_);
        workDone_.store(true);
      }
      doneChanged_.notify_all();
    });
  }

  bool workDone() const override { return workDone_.load(); }
  bool autoClose() const override { return autoClose_.load(); }
  void setAutoClose() override { autoClose_.store(true); }

  std::int32_t command(std::int32_t control) override {
    // With no command handler, every control gets 1.
    return command_ ? command_(dialog_.load(), control) : 1;
  }

  bool filterTakes(std::uint32_t eventType) override {
    ZetDialogFilter filter = nullptr;
    {
      std::lock_guard lock(shared().mutex);
      // The filter is copied out and called without the lock. A filter that asks a question takes
      // the same mutex in presentForDialog, and would block on it if the lock were still held.
      filter = shared().filter;
    }
    return filter && filter(dialog_.load(), eventType, 0, 0) != 0;
  }

  void timerTick() override {
    ZetDialogTimer timer = nullptr;
    {
      std::lock_guard lock(shared().mutex);
      timer = shared().timer;
    }
    if (timer) timer(dialog_.load());
  }

  void dialogGone() override {
    // Later handler calls get a null dialog once this is cleared.
    dialog_.store(nullptr);
    std::lock_guard lock(shared().mutex);
    shared().dialog = nullptr;
  }

  // Without windows: the work runs with a null dialog and this thread turns
  // each Ctrl-C into a press of control 2, as the close box would.
  void runWithoutWindow() {
    const bool recording = platform::startRecordingInterrupts();
    startWork(nullptr);
    std::unique_lock lock(doneMutex_);
    while (!workDone_.load()) {
      // Wakes when the work ends, or after at most 50 ms to look for Ctrl-C.
      doneChanged_.wait_for(lock, kInterruptPoll);
      // The lock is released while the command handler runs, so the work thread can still take
      // doneMutex_ to mark itself done.
      lock.unlock();
      while (platform::takeInterrupt()) command(kCancelControl);
      lock.lock();
    }
    lock.unlock();
    if (recording) platform::stopRecordingInterrupts();
  }

  std::int32_t finish() {
    if (worker_.joinable()) worker_.join();
    // If the work never started, the initial 0 is returned.
    return result_.load();
  }

 private:
  const ZetResources resources_;
  void* const owner_;
  void* const argument_;
  const int showCommand_;
  std::atomic<bool> autoClose_;
  const ZetDialogWork work_;
  const ZetDialogCommand command_;
  std::atomic<void*> dialog_{nullptr};
  std::thread worker_;
  std::atomic<std::int32_t> result_{0};
  std::atomic<bool> workDone_{false};
  std::mutex doneMutex_;
  std::condition_variable doneChanged_;
};

// A box of the dialog: its title as caption, the dialog (or, before and
// after it, the owner) as the box's owner.
MessageAnswer presentForDialog(MessageBox box) {
  {
    std::lock_guard lock(shared().mutex);
    box.caption = shared().title;
    // Before the dialog is made, and after it is gone, the box belongs to the owner. The caption
    // stays empty until dialogMade sets a title.
    box.owner = shared().dialog ? shared().dialog : shared().owner;
  }
  useWindowPresenter();
  return messagePresenter().present(box);
}

}  // namespace

std::int32_t runDialogFrame(void* instance, void* owner, void* argument, std::int32_t showCommand,
                            bool autoClose, ZetDialogWork work, ZetDialogCommand command) {
  const auto* resources = static_cast<const ZetResources*>(instance);
  const auto cannotCreate = [owner] {
    useWindowPresenter();
    showMessage("Couldn't create window.", "", MessageIcon::Information, owner);
    return 0;
  };
  // A missing resource block or factory fails before any frame is built, and the call gives 0.
  if (!resources || !resources->make_dialog) return cannotCreate();
  DialogFrame frame(*resources, owner, argument, showCommand, autoClose, work, command);
  if (WindowToolkit* toolkit = windowToolkit()) {
    useWindowPresenter();
    // A toolkit that cannot run the frame is reported in the same way. The frame's destructor
    // still joins any work that was started.
    if (!toolkit->runDialogFrame(frame)) return cannotCreate();
  } else {
    frame.runWithoutWindow();
  }
  return frame.finish();
}

std::int32_t dialogAsk(const std::string& text, std::int32_t style) {
  return dialogQuestionResult(presentForDialog(dialogQuestionBox(text, style)));
}

std::int32_t dialogMessage(const std::string& text, std::int32_t style) {
  return dialogMessageResult(presentForDialog(dialogMessageBox(text, style)));
}

bool startDialogTimer(ZetDialogTimer handler, std::uint32_t milliseconds) {
  {
    std::lock_guard lock(shared().mutex);
    // A timer is taken only while a dialog is up. The handler is stored before the toolkit is
    // asked to start the timer.
    if (!shared().dialog) return false;
    shared().timer = handler;
  }
  WindowToolkit* toolkit = windowToolkit();
  return toolkit && toolkit->startDialogTimer(milliseconds);
}

void setDialogFilter(ZetDialogFilter filter) {
  std::lock_guard lock(shared().mutex);
  shared().filter = filter;
}

}  // namespace zet
