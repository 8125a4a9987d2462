// The batch editor, a separate program that queues command texts, reached
// over the local channel: finding it is a handshake, each text one
// copy-data message.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "frontend/model/services.h"

namespace frontend {

// The name the batch editor listens under; the editor and the front end
// both take it from here.
inline constexpr const char* kBatchEditorPeer = "batch-editor";

inline constexpr std::uint32_t kFindBatchEditor = 18500;
inline constexpr std::uint32_t kBatchEditorAnswer = 17476;
inline constexpr std::uint32_t kCopyDataMessage = 0x004A;
inline constexpr std::uint64_t kCommandTextTag = 1;
// How long one search for the editor, or one delivery, may take.
inline constexpr std::uint32_t kBatchEditorMilliseconds = 1000;

inline constexpr const char* kSchedulerFailed = "Error loading the Zet scheduler.";

class BatchEditorClient {
 public:
  // `windowHandle` is the sender of every message and the "/#" value of the
  // editor's command line.
  BatchEditorClient(LocalChannel& channel, ProgramStarter& starter, MessageBoxes& boxes, std::string programFolder,
                    std::string workingFolder, std::uint64_t windowHandle);

  // Within kBatchEditorMilliseconds an editor answers the handshake; when
  // none does at first, the editor is started once in this search (its
  // failure shown once).
  bool findEditor();

  enum class Delivery { Queued, Refused, NoEditor };
  // BatchEditorSend: finds the editor, then offers the text (with its NUL)
  // until the editor takes it or kBatchEditorMilliseconds pass.
  Delivery send(const std::string& text);

  // A batch job: "cd <folder>" and then each command text. After the first
  // search that finds no editor the job stops, and one notice says how many
  // of its texts were not queued. Returns how many were queued.
  std::size_t sendJob(const std::vector<std::string>& commands);

  // The main window's "Bat&ch": a selected ".zlst" opens in the editor,
  // anything else finds or starts the editor.
  void openEditor(const std::string& selection);

 private:
  std::string handleSwitch() const;

  LocalChannel& channel_;
  ProgramStarter& starter_;
  MessageBoxes& boxes_;
  std::string programFolder_;
  std::string workingFolder_;
  std::uint64_t windowHandle_;
};

}  // namespace frontend
