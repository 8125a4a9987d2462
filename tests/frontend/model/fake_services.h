// Fake services for the front end's models: message boxes that record and
// answer from a script, a program starter that records, and the rest.
#pragma once

#include <deque>
#include <set>
#include <string>
#include <vector>

#include "frontend/model/launch_context.h"
#include "frontend/model/services.h"
#include "tests/support/temp_dir.h"

namespace frontend::testing {

class RecordingBoxes final : public MessageBoxes {
 public:
  // Answers to questions in order; a question beyond them gets No.
  std::deque<BoxAnswer> answers;
  std::vector<MessageBox> shown;

  BoxAnswer show(const MessageBox& box) override {
    shown.push_back(box);
    if (box.kind == BoxKind::Error || box.kind == BoxKind::Information) return BoxAnswer::Ok;
    if (answers.empty()) return BoxAnswer::No;
    const BoxAnswer answer = answers.front();
    answers.pop_front();
    return answer;
  }
  std::vector<std::string> texts() const {
    std::vector<std::string> all;
    for (const MessageBox& box : shown) all.push_back(box.text);
    return all;
  }
};

class RecordingStarter final : public ProgramStarter {
 public:
  struct Start {
    std::string commandLine;
    std::string workingFolder;
  };
  bool succeeds = true;
  std::vector<Start> starts;

  bool start(const std::string& commandLine, const std::string& workingFolder, std::string& detail) override {
    starts.push_back({commandLine, workingFolder});
    if (!succeeds) detail = "no such program";
    return succeeds;
  }
  std::vector<std::string> commandLines() const {
    std::vector<std::string> lines;
    for (const Start& started : starts) lines.push_back(started.commandLine);
    return lines;
  }
};

class RecordingClipboard final : public Clipboard {
 public:
  std::vector<std::string> texts;
  void setText(const std::string& text) override { texts.push_back(text); }
};

class FixedKeyboard final : public KeyboardState {
 public:
  bool held = false;
  bool shiftOrControlHeld() const override { return held; }
};

class FixedCalendar final : public Calendar {
 public:
  Date date;
  Date today() const override { return date; }
};

class RecordingDesktop final : public Desktop {
 public:
  bool succeeds = true;
  std::vector<std::string> opened;
  bool open(const std::string& fileOrAddress, std::string& error) override {
    opened.push_back(fileOrAddress);
    if (!succeeds) error = "no handler";
    return succeeds;
  }
};

// Names that exist, without touching the disk.
class SetFileProbe final : public FileProbe {
 public:
  std::set<std::string> names;
  bool canRead(const std::string& name) const override { return names.contains(name); }
};

// A file list's folder with files written on demand, and the launchers'
// context over it with recording services; the window handle is 77 and the
// program folder "/zet/".
struct LaunchFixture {
  zet::testing::TempDir folder;
  RecordingBoxes boxes;
  RecordingStarter starter;
  RecordingDesktop desktop;
  LaunchContext context{"/zet/", folder.path().string(), 77, boxes, starter, desktop};

  void write(const std::string& name, const std::string& bytes) const {
    zet::testing::writeFile(folder.file(name), bytes);
  }
  std::vector<std::string> commandLines() const { return starter.commandLines(); }
};

}  // namespace frontend::testing
