// The program's standard streams when they are a terminal: the width of the
// line progress is written on, and answers typed on the keyboard.
#pragma once

#include <string>

namespace platform {

bool standardInputIsTerminal();
bool standardErrorIsTerminal();

// Columns of the terminal standard error writes to; 0 when unknown.
int standardErrorColumns();

enum class LineRead { Line, Interrupted, Ended };

// Waits for one line on standard input and returns it without its line end.
// A press recorded meanwhile (interrupt.h) ends the wait as Interrupted and
// stays recorded for the caller to take; a closed input is Ended.
LineRead readLineOrInterrupt(std::string& line);

}  // namespace platform
