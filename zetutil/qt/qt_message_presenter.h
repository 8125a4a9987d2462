// zetutil's message boxes as Qt message boxes, shown on the window thread
// whichever thread asks.
#pragma once

#include "zetutil/core/message_presenter.h"

namespace zet {

class QtMessagePresenter final : public MessagePresenter {
 public:
  MessageAnswer present(const MessageBox& box) override;
  // Readable while a Ctrl-C waits; the cancel question takes one as Yes.
  void setInterruptDescriptor(int descriptor) { interruptDescriptor_ = descriptor; }

 private:
  MessageAnswer showOnWindowThread(const MessageBox& box);
  int interruptDescriptor_ = -1;
};

}  // namespace zet
