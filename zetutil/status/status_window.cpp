/*
 * Keeps one process-wide StatusWindow that pairs a StatusModel with a StatusView, and the exported
 * status functions all go through statusWindow(). statusOpen builds the view: a toolkit window
 * when windowToolkit() gives one that opens on this thread, otherwise a TerminalStatusView.
 * statusSet, statusAsk, statusMessage and statusDoCancel first change the model, then redraw from
 * model.text() and pump. statusClose sends the final report to the owner, may wait, then closes
 * and drops the view. Ctrl-C is recorded while the window is open, and each pump turns every
 * waiting interrupt into a cancel request.
 */
#include "zetutil/status/status_window.h"

#include <memory>

#include "platform/interrupt.h"
#include "platform/terminal.h"
#include "zetutil.h"
#include "zetutil/core/copy_data.h"
#include "zetutil/core/message_presenter.h"
#include "zetutil/core/window_messages.h"
#include "zetutil/status/terminal_status_view.h"
#include "zetutil/status/window_toolkit.h"

namespace zet {
namespace {

// The data value of the final report CopyData sends to the owner.
constexpr std::uintptr_t kFinalReportDataValue = 4660;

class StatusWindow final : public StatusViewEvents {
 public:
  StatusModel model;
  std::unique_ptr<StatusView> view;
  // Set only from statusOpen's result, so statusClose stops recording only when this window
  // started it.
  bool recordingInterrupts = false;

  bool windowExists() const { return view && view->exists(); }
  void* windowHandle() const { return windowExists() ? view->handle() : nullptr; }
  bool windowVisible() const { return windowExists() && view->visible(); }
  // The model picks the owner for message boxes from the handle and visibility; the handle is null
  // when there is no window.
  void* messageOwner() const { return model.messageOwner(windowHandle(), windowVisible()); }
  // With no window the caption is empty, so boxes shown before statusOpen or after statusClose
  // have no title.
  std::string caption() const { return windowExists() ? model.title() : std::string(); }

  bool ask(const std::string& question, bool noIsDefault, bool interruptAnswersYes) {
    useWindowPresenter();
    MessageBox box;
    box.text = question;
    box.caption = caption();
    box.icon = MessageIcon::Question;
    box.buttons = MessageButtons::YesNo;
    // noIsDefault selects the second button (1), otherwise the first (0).
    box.defaultButton = noIsDefault ? 1 : 0;
    box.owner = messageOwner();
    box.interruptAnswersYes = interruptAnswersYes;
    return messagePresenter().present(box) == MessageAnswer::Yes;
  }

  // withoutAsking makes the model's question count as Yes without a box. The view is raised and
  // redrawn afterwards because the model's text may have changed.
  bool cancelRequest(bool withoutAsking) {
    const bool cancelled = model.requestCancel([&](const std::string& question, bool noIsDefault) {
      // A Ctrl-C that arrives while this question is open counts as Yes.
      return withoutAsking || ask(question, noIsDefault, /*interruptAnswersYes=*/true);
    });
    if (windowExists()) {
      view->bringToFront();
      view->showText(model.text());
    }
    return cancelled;
  }

  bool cancelPressed() override { return cancelRequest(false); }

  // The owner hears that the window is back, as it heard of its report.
  void restored() override {
    if (void* owner = model.owner()) {
      sendWindowMessage(owner, kRestoreNotice, reinterpret_cast<std::uintptr_t>(windowHandle()), 0, 0, nullptr);
    }
  }

  // Ctrl-C is a press of Cancel; on a terminal whose input cannot answer,
  // it cancels without the question it could only answer with No.
  void interruptsWaiting() override {
    // The loop runs until takeInterrupt returns false, so three presses give three cancel
    // requests.
    while (platform::takeInterrupt()) {
      const bool cannotAsk = view && view->asksOnTerminal() && !platform::standardInputIsTerminal();
      cancelRequest(cannotAsk);
    }
  }

  bool pump() {
    if (!view) return false;
    // A window the user closed still has its quit to report.
    const bool quit = view->pump();
    // Runs after the view's pump so that interrupts arriving during it are handled in this same
    // call.
    interruptsWaiting();
    return quit;
  }

  std::unique_ptr<StatusView> makeView(const std::string& iconFile) {
    if (WindowToolkit* toolkit = windowToolkit()) {
      useWindowPresenter();
      StatusWindowSetup setup{model.title(), model.subtitle(), iconFile, platform::interruptDescriptor()};
      // A null window (not the window thread) falls back to the terminal view. The presenter was
      // still switched before the attempt.
      if (std::unique_ptr<StatusView> window = toolkit->openStatusWindow(setup, *this)) return window;
    }
    return std::make_unique<TerminalStatusView>();
  }
};

// Never destroyed: a window still open when the program ends belongs to a
// window toolkit that may already be gone, and must not be closed after it.
StatusWindow& statusWindow() {
  static StatusWindow* const window = new StatusWindow;
  return *window;
}

std::string iconFileOf(void* instance) {
  const auto* resources = static_cast<const ZetResources*>(instance);
  // A null instance or a null icon_file both give an empty string, which means no icon.
  return resources && resources->icon_file ? resources->icon_file : "";
}

}  // namespace

void statusInit(void* instance, void* owner, bool noWait) { statusWindow().model.init(instance, owner, noWait); }

bool statusOpen(const std::string& title, const std::string& subtitle, StatusModel::CancelCallback onCancel) {
  StatusWindow& window = statusWindow();
  // A second open while a view exists returns false and leaves the model as it was.
  if (window.view) return false;
  window.model.open(title, subtitle, onCancel);
  // Recording starts before makeView because the setup reads interruptDescriptor().
  window.recordingInterrupts = platform::startRecordingInterrupts();
  window.view = window.makeView(iconFileOf(window.model.instance()));
  // A terminal view writes nothing here: it stays unshown until the first statusSet.
  window.view->showText(window.model.text());
  window.pump();
  return true;
}

void statusSet(const std::string& text) {
  StatusWindow& window = statusWindow();
  if (!window.windowExists()) return;
  // The first statusSet shows the view, after pumping events that are already waiting.
  if (!window.view->visible()) {
    window.pump();
    window.view->show();
  }
  window.model.setText(text);
  window.view->showText(window.model.text());
  window.pump();
}

bool statusCheck() { return statusWindow().pump(); }

bool statusDoCancel() {
  StatusWindow& window = statusWindow();
  // False means the user is asked, and Ctrl-C answers Yes.
  const bool cancelled = window.cancelRequest(false);
  window.pump();
  return cancelled;
}

bool statusAsk(const std::string& question, bool noIsDefault) {
  StatusWindow& window = statusWindow();
  // The model decides whether to ask at all. Here a Ctrl-C does not count as Yes.
  const bool yes = window.model.askQuestion(question, noIsDefault, [&](const std::string& text, bool noDefault) {
    return window.ask(text, noDefault, /*interruptAnswersYes=*/false);
  });
  if (window.windowExists()) window.view->showText(window.model.text());
  window.pump();
  return yes;
}

void statusMessage(const std::string& text, const std::string* caption, bool error) {
  StatusWindow& window = statusWindow();
  useWindowPresenter();
  showMessage(text, caption ? *caption : window.caption(), error ? MessageIcon::Stop : MessageIcon::Information,
              window.messageOwner());
  if (window.windowVisible()) window.view->bringToFront();
  window.pump();
}

void* statusWindowHandle() { return statusWindow().messageOwner(); }

void statusClose(bool wait) {
  StatusWindow& window = statusWindow();
  if (!window.view) return;
  // The size sent includes the terminating NUL, so a report "Done" goes as 5 bytes.
  const std::string report = window.model.finalReport();
  // An owner outside this process has no way to receive the report: only a
  // receiver registered in it gets it.
  if (void* owner = window.model.owner()) {
    deliverCopyData(owner, reinterpret_cast<std::uintptr_t>(window.windowHandle()), kFinalReportDataValue,
                    static_cast<std::uint32_t>(report.size() + 1), report.c_str());
  }
  // beginClose weighs the wait flag against visibility. While waiting, Ctrl-C is still handled,
  // and the model decides when the wait is over.
  if (window.windowExists() && window.model.beginClose(wait, window.view->visible())) {
    window.view->waitForDone([&] {
      window.interruptsWaiting();
      return window.model.doneWaitOver();
    });
  }
  window.view->close(report);
  // Dropping the view lets a later statusOpen build a new one.
  window.view.reset();
  if (window.recordingInterrupts) platform::stopRecordingInterrupts();
  window.recordingInterrupts = false;
}

}  // namespace zet
