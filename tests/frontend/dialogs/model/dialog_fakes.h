// Fakes for the dialogs' buttons: a batch editor that takes every text, and
// choosers that answer from what the test set; with the front end's fakes,
// the services a dialog gets.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "frontend/dialogs/model/dialog_common.h"
#include "tests/frontend/model/fake_services.h"

namespace frontend::testing {

// Answers the batch editor's handshake and queues every command text.
class QueueingChannel final : public LocalChannel {
 public:
  std::vector<std::string> texts;

  std::optional<std::int64_t> send(const std::string&, const platform::LocalMessage& message, int) override {
    if (message.message == kFindBatchEditor) return kBatchEditorAnswer;
    std::string text(message.data.begin(), message.data.end());
    if (!text.empty() && text.back() == '\0') text.pop_back();
    texts.push_back(text);
    return 1;
  }
};

// Each chooser gives its answer when one is set, else is cancelled.
class AnsweringChoosers final : public FileChoosers {
 public:
  std::optional<std::string> answer;
  struct Call {
    std::string proposed;
    int kindOrFilter;
    std::string title;
  };
  std::vector<Call> calls;

  bool chooseSaveName(std::string& name, int kind, const std::string& title, const std::string&) override {
    return answerCall(name, kind, title);
  }
  bool chooseOpenNames(std::string& names, int filterIndex, bool, const std::string& title,
                       const std::string&) override {
    return answerCall(names, filterIndex, title);
  }
  bool chooseFolder(std::string& chosen, const std::string& title, const std::string&) override {
    return answerCall(chosen, -1, title);
  }

 private:
  bool answerCall(std::string& value, int kindOrFilter, const std::string& title) {
    calls.push_back({value, kindOrFilter, title});
    if (!answer) return false;
    value = *answer;
    return true;
  }
};

// The recording fakes behind a dialog's services.
struct RecordingDialogFakes {
  RecordingBoxes boxes;
  RecordingStarter starter;
  RecordingClipboard clipboard;
  FixedKeyboard keyboard;
  QueueingChannel channel;
  AnsweringChoosers choosers;
  ToolServices tools{starter, boxes, clipboard, keyboard};

  std::vector<std::string> commandLines() const { return starter.commandLines(); }
};

// A dialog's services over recording fakes: the file list's folder is
// "/films", the program folder "/zet/", the window handle 77.
struct DialogFixture : RecordingDialogFakes {
  SetFileProbe files;
  BatchEditorClient batchEditor{channel, starter, boxes, "/zet/", "/films", 77};
  dialogs::DialogServices services{tools, choosers, batchEditor, files};
  dialogs::DialogPlace place{"/films", "/zet/", 77};
};

}  // namespace frontend::testing
