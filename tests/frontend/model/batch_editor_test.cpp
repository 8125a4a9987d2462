// The batch editor client over the real local channel, with peers that
// answer at once, late, or never.
#include "frontend/model/batch_editor.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

#include "tests/frontend/model/fake_services.h"
#include "tests/platform/scoped_environment.h"
#include "tests/support/local_channel_peer.h"
#include "tests/support/temp_dir.h"

namespace frontend {
namespace {

using testing::RecordingBoxes;
using testing::RecordingStarter;
using zet::testing::LocalChannelPeer;
using zet::testing::TempDir;

// Each test sets XDG_RUNTIME_DIR to its own temporary folder. The client works from "/zet/" and
// "/films" and uses the handle 77.
class BatchEditor : public ::testing::Test {
 protected:
  BatchEditor() { environment_.set("XDG_RUNTIME_DIR", runtime_.path().string()); }

  BatchEditorClient client() { return {channel_, starter_, boxes_, "/zet/", "/films", 77}; }

  // Copies the message bytes into a string, keeping the trailing NUL that each text carries.
  static std::string text(const platform::LocalMessage& message) {
    return {message.data.begin(), message.data.end()};
  }

  TempDir runtime_;
  platform::testing::ScopedEnvironment environment_;
  PlatformLocalChannel channel_;
  RecordingStarter starter_;
  RecordingBoxes boxes_;
};

// sendJob counts "cd /films" and the job text, so one text returns 2. A running editor means
// nothing is started and no box is shown.
TEST_F(BatchEditor, DeliversEveryTextOfAJobToARunningEditor) {
  LocalChannelPeer editor(kBatchEditorPeer, kBatchEditorAnswer);
  ASSERT_TRUE(editor.listening()) << editor.reason();
  BatchEditorClient batch = client();

  EXPECT_EQ(batch.sendJob({"Movra.EXE \"a.avi\" \"a.mvr\" /q90"}), 2u);
  EXPECT_TRUE(starter_.starts.empty());
  EXPECT_TRUE(boxes_.shown.empty());

  const std::vector<platform::LocalMessage> received = editor.received();
  // The four messages are the find message, then the two copy-data texts with something between
  // them. Each text is NUL-terminated, tagged kCommandTextTag, and sent from 77.
  ASSERT_EQ(received.size(), 4u);
  EXPECT_EQ(received[0].message, kFindBatchEditor);
  EXPECT_EQ(received[1].message, kCopyDataMessage);
  EXPECT_EQ(received[1].value, kCommandTextTag);
  EXPECT_EQ(received[1].sender, 77u);
  EXPECT_EQ(text(received[1]), std::string("cd /films") + '\0');
  EXPECT_EQ(text(received[3]), std::string("Movra.EXE \"a.avi\" \"a.mvr\" /q90") + '\0');
}

// The editor only appears 400 ms later on another thread. send() starts ZetBatch once on the
// default list with /D in "/films", then queues the text once the editor answers.
TEST_F(BatchEditor, StartsTheEditorOnceAndDeliversWhenItAnswersLate) {
  std::unique_ptr<LocalChannelPeer> editor;
  std::thread startingEditor([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    editor = std::make_unique<LocalChannelPeer>(kBatchEditorPeer, kBatchEditorAnswer);
  });
  BatchEditorClient batch = client();
  EXPECT_EQ(batch.send("cd /films"), BatchEditorClient::Delivery::Queued);
  // Joining before the checks means the peer thread has finished creating the editor.
  startingEditor.join();

  ASSERT_EQ(starter_.starts.size(), 1u);
  EXPECT_EQ(starter_.starts[0].commandLine, "/zet/ZetBatch.EXE \"/zet/Default.zlst\" /#77 /D");
  EXPECT_EQ(starter_.starts[0].workingFolder, "/films");
  EXPECT_TRUE(boxes_.shown.empty());
}

// With no editor answering, nothing is queued. There is one start attempt per job and a single
// summary box: "cd" plus two texts makes "3 of the 3". A failed start adds kSchedulerFailed first.
TEST_F(BatchEditor, AJobWithoutAnEditorStopsAndSaysSoOnce) {
  struct Case {
    const char* what;
    bool silentPeer;  // listens but never answers
    bool startSucceeds;
    std::vector<std::string> texts;
  };
  const std::string dropped = "No batch editor answered: 3 of the 3 texts of this batch job were not queued.";
  const Case cases[] = {
      {"the editor cannot be started", false, false, {kSchedulerFailed, dropped}},
      {"the started editor never shows", false, true, {dropped}},
      {"a peer that never answers", true, true, {dropped}},
  };
  for (const Case& c : cases) {
    std::string reason;
    // The silent listener takes the peer name but never replies. It lives until the end of this
    // iteration.
    const auto silent = c.silentPeer ? platform::LocalChannelListener::listen(kBatchEditorPeer, reason) : nullptr;
    starter_.starts.clear();
    starter_.succeeds = c.startSucceeds;
    boxes_.shown.clear();
    BatchEditorClient batch = client();

    const auto begin = std::chrono::steady_clock::now();
    EXPECT_EQ(batch.sendJob({"first", "second"}), 0u) << c.what;
    const auto spent = std::chrono::steady_clock::now() - begin;
    // One search, not one for each text.
    EXPECT_LT(spent, std::chrono::milliseconds(1800)) << c.what;
    EXPECT_EQ(starter_.starts.size(), 1u) << c.what;
    EXPECT_EQ(boxes_.texts(), c.texts) << c.what;
    for (const MessageBox& box : boxes_.shown) EXPECT_EQ(box.title, "Notice...");
  }
}

// A selected .zlst file, in any letter case, starts the editor on that file. Any other selection
// only sends the find message to the running editor. In a mixed selection the list file is used.
TEST_F(BatchEditor, TheBatchButtonOpensAJobFileOrFindsTheEditor) {
  LocalChannelPeer editor(kBatchEditorPeer, kBatchEditorAnswer);
  BatchEditorClient batch = client();
  batch.openEditor("Nightly.ZLST");
  batch.openEditor("clip.avi");
  ASSERT_EQ(starter_.starts.size(), 1u);
  EXPECT_EQ(starter_.starts[0].commandLine, "/zet/ZetBatch.EXE \"Nightly.ZLST\" /#77");
  ASSERT_EQ(editor.received().size(), 1u);
  EXPECT_EQ(editor.received()[0].message, kFindBatchEditor);

  // A failed start still records the command line, and shows kSchedulerFailed once.
  starter_.succeeds = false;
  batch.openEditor("\"a.avi\" \"jobs.zlst\"");
  EXPECT_EQ(starter_.starts.back().commandLine, "/zet/ZetBatch.EXE \"jobs.zlst\" /#77");
  EXPECT_EQ(boxes_.texts(), std::vector<std::string>{kSchedulerFailed});
}

}  // namespace
}  // namespace frontend
