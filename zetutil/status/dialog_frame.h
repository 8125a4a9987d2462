// The one dialog frame of the process, behind the ZetDialog exports: the
// dialog from the caller's factory in the window view, its work on a thread
// of its own. Without windows the work runs with a null dialog while the
// calling thread waits, and Ctrl-C goes to the command handler as a press of
// control 2.
#pragma once

#include <cstdint>
#include <string>

#include "zetutil.h"

namespace zet {

std::int32_t runDialogFrame(void* instance, void* owner, void* argument, std::int32_t showCommand,
                            bool autoClose, ZetDialogWork work, ZetDialogCommand command);
// From any thread; the box belongs to the dialog (or its owner) and carries
// the dialog's title.
std::int32_t dialogAsk(const std::string& text, std::int32_t style);
std::int32_t dialogMessage(const std::string& text, std::int32_t style);
bool startDialogTimer(ZetDialogTimer handler, std::uint32_t milliseconds);
void setDialogFilter(ZetDialogFilter filter);

}  // namespace zet
