// Ctrl-C as a recorded press instead of the end of the process. While a
// window of the toolkit is open, an interrupt (SIGINT) only leaves a mark;
// the program takes the marks at its own pace, outside the signal handler,
// and decides what a press means there.
#pragma once

namespace platform {

// Starts recording interrupts when the process has not chosen its own way of
// handling them (SIGINT has its default disposition); calls nest, and only
// the first one installs. False when the process handles SIGINT itself:
// then nothing changes and no press is ever recorded.
bool startRecordingInterrupts();

// Ends one startRecordingInterrupts() that returned true; the last one puts
// back the default disposition and forgets presses nobody took.
void stopRecordingInterrupts();

// Takes one recorded press; false when none is waiting.
bool takeInterrupt();

// Becomes readable while a press is waiting (one byte per press); -1 while
// interrupts are not recorded.
int interruptDescriptor();

}  // namespace platform
