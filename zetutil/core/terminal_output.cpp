/*
 * Writes to standard error under one mutex, which also guards a flag marking a progress line left
 * without its line end. showProgress rewrites that line in place, fitted to the terminal width;
 * writeLine and writePrompt first end it with a newline, so their text starts on a fresh line.
 * Each write is flushed at once.
 */
#include "zetutil/core/terminal_output.h"

#include <cstdio>
#include <mutex>

#include "platform/terminal.h"

namespace zet {
namespace {

std::mutex outputMutex;
// A progress line without its line end is on the screen.
bool progressOpen = false;

void endOpenProgress() {
  if (!progressOpen) return;
  std::fputc('\n', stderr);
  progressOpen = false;
}

}  // namespace

std::string fitProgressLine(const std::string& text, int columns) {
  std::string line = text;
  for (char& byte : line) {
    if (static_cast<unsigned char>(byte) < 32) byte = ' ';
  }
  if (columns <= 1 || line.size() < static_cast<std::size_t>(columns)) return line;
  // Steps back over UTF-8 continuation bytes: with 80 columns a 100-byte text is cut at byte 79,
  // or earlier when that byte lies inside a character.
  std::size_t cut = static_cast<std::size_t>(columns - 1);
  while (cut > 0 && (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80) --cut;
  line.resize(cut);
  return line;
}

void TerminalOutput::showProgress(const std::string& text) {
  std::lock_guard lock(outputMutex);
  // Carriage return, the text, then erase what a longer text left behind.
  std::fprintf(stderr, "\r%s\x1b[K", fitProgressLine(text, platform::standardErrorColumns()).c_str());
  std::fflush(stderr);
  progressOpen = true;
}

void TerminalOutput::writeLine(const std::string& text) {
  std::lock_guard lock(outputMutex);
  endOpenProgress();
  std::fprintf(stderr, "%s\n", text.c_str());
  std::fflush(stderr);
}

void TerminalOutput::writePrompt(const std::string& text) {
  std::lock_guard lock(outputMutex);
  endOpenProgress();
  std::fputs(text.c_str(), stderr);
  std::fflush(stderr);
}

TerminalOutput& terminalOutput() {
  static TerminalOutput output;
  return output;
}

}  // namespace zet
