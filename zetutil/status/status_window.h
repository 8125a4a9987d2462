// The one status window of the process, behind the Status exports: the
// model, the view it is shown in (a Qt window when windows can be shown,
// else the terminal) and Ctrl-C as a press of Cancel while it is open.
// Its functions belong to the thread that opened the window.
#pragma once

#include <string>

#include "zetutil/status/status_model.h"

namespace zet {

void statusInit(void* instance, void* owner, bool noWait);
bool statusOpen(const std::string& title, const std::string& subtitle, StatusModel::CancelCallback onCancel);
void statusSet(const std::string& text);
bool statusCheck();
bool statusDoCancel();
bool statusAsk(const std::string& question, bool noIsDefault);
// `caption` null: the status window's title.
void statusMessage(const std::string& text, const std::string* caption, bool error);
void* statusWindowHandle();
void statusClose(bool wait);

}  // namespace zet
