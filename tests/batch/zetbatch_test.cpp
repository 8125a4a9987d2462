// zetbatch as the front end meets it: started by the front end's batch
// client, which queues its texts over the local channel; a second start
// handing its list over; the queue kept across a restart; and `run` of
// twenty real jobs on two slots, whose outputs must equal the same jobs run
// one by one.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "batch/model/batch_editor_service.h"
#include "frontend/model/batch_editor.h"
#include "frontend/model/program_start.h"
#include "platform/local_channel.h"
#include "tests/support/media_fixtures.h"
#include "tests/support/temp_dir.h"
#include "tests/support/tool_run.h"

namespace batch {
namespace {

using zet::testing::readFile;
using zet::testing::runTool;
using zet::testing::TempDir;
using zet::testing::writeFile;

bool waitFor(const std::function<bool()>& done, std::chrono::seconds limit = std::chrono::seconds(30)) {
  const auto start = std::chrono::steady_clock::now();
  while (!done()) {
    if (std::chrono::steady_clock::now() - start > limit) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

bool editorAnswers() {
  platform::LocalMessage handshake;
  handshake.message = frontend::kFindBatchEditor;
  return platform::sendLocalMessage(frontend::kBatchEditorPeer, handshake, 500) == frontend::kBatchEditorAnswer;
}

// Ends the editor a test started, as closing its window would, and waits
// until it is gone; also when the test stops early.
struct EditorCloser {
  ~EditorCloser() {
    platform::LocalMessage close;
    close.message = kCloseBatchEditor;
    EXPECT_EQ(platform::sendLocalMessage(frontend::kBatchEditorPeer, close, 1000), 1);
    EXPECT_TRUE(waitFor([] { return !editorAnswers(); }));
  }
};

std::size_t occurrences(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

class RecordingBoxes final : public frontend::MessageBoxes {
 public:
  frontend::BoxAnswer show(const frontend::MessageBox& box) override {
    shown.push_back(box.text);
    return frontend::BoxAnswer::Ok;
  }
  std::vector<std::string> shown;
};

class ZetbatchTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    setenv("ZET_NO_GUI", "1", 1);
    scene_ = new TempDir;
    // The editor's socket in a folder of this test's own, so that no other
    // editor of this user answers in its place.
    const std::string runtime = scene_->file("runtime");
    std::filesystem::create_directory(runtime);
    std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    // The clip: a list file of eight pictures, which media input reads as
    // eight frames.
    std::string list;
    for (int frame = 0; frame < 8; ++frame) {
      const std::string name = "f" + std::to_string(frame) + ".bmp";
      zet::testing::writeBmp(scene_->file(name), 64, 48);
      list += scene_->file(name) + "\n";
    }
    writeFile(scene_->file("clip.lst"), list);
  }
  static void TearDownTestSuite() {
    delete scene_;
    scene_ = nullptr;
  }
  static std::string clip() { return scene_->file("clip.lst"); }
  std::string file(const std::string& name) const { return dir_.file(name); }

  static TempDir* scene_;
  TempDir dir_;
};

TempDir* ZetbatchTest::scene_ = nullptr;

TEST_F(ZetbatchTest, TheFrontEndStartsTheEditorAndItsTextsAreQueuedAndRun) {
  // The front end's program folder, holding the editor under its name.
  const std::string programs = file("programs") + "/";
  std::filesystem::create_directory(programs);
  std::filesystem::create_symlink(ZETBATCH_PATH, programs + "zetbatch");
  frontend::PlatformLocalChannel channel;
  frontend::PlatformProgramStarter starter(programs);
  RecordingBoxes boxes;
  frontend::BatchEditorClient client(channel, starter, boxes, programs, dir_.path().string(), 4242);
  const EditorCloser closer;

  EXPECT_EQ(client.sendJob({"Movra \"" + clip() + "\" one.mvr /d400000", "MovraConv \"" + clip() + "\" two.avi"}),
            3u);
  EXPECT_TRUE(boxes.shown.empty());
  // A text the editor refuses is answered 0.
  EXPECT_EQ(client.send("rm -rf /"), frontend::BatchEditorClient::Delivery::Refused);

  const std::string list = programs + "Default.zlst";
  ASSERT_TRUE(waitFor([&] { return occurrences(readFile(list), "#state done") == 2; })) << readFile(list);
  EXPECT_GT(std::filesystem::file_size(file("one.mvr")), 0u);
  EXPECT_GT(std::filesystem::file_size(file("two.avi")), 0u);
  EXPECT_EQ(occurrences(readFile(list), "cd " + dir_.path().string() + "\n"), 1u);

  // A second start hands its own list over and ends at once.
  const std::string other = file("other.zlst");
  writeFile(other, "cd " + dir_.path().string() + "\nMovra \"" + clip() + "\" three.mvr\n");
  EXPECT_EQ(runTool(ZETBATCH_PATH, "\"" + other + "\" /#4242", dir_).status, 0);
  ASSERT_TRUE(waitFor([&] { return occurrences(readFile(list), "#state done") == 3; })) << readFile(list);
  EXPECT_TRUE(std::filesystem::exists(file("three.mvr")));
}

TEST_F(ZetbatchTest, TheQueueReloadsAfterARestartAndGoesOnWithWaitingJobs) {
  const std::string list = file("queue.zlst");
  // The first job finished before the restart and must not run again; the
  // second was running and runs anew.
  writeFile(list, "; Zet batch list\ncd " + dir_.path().string() + "\nMovra \"" + clip() + "\" done.mvr\n" +
                      "#state done\nMovra \"" + clip() + "\" again.mvr\n");
  const std::string logName = file("editor.log");
  std::optional<EditorCloser> closer(std::in_place);
  EXPECT_EQ(std::system((std::string(ZETBATCH_PATH) + " \"" + list + "\" --cli </dev/null >" + logName + " 2>&1 &")
                            .c_str()),
            0);
  ASSERT_TRUE(waitFor([&] { return occurrences(readFile(list), "#state done") == 2; })) << readFile(list);
  EXPECT_TRUE(std::filesystem::exists(file("again.mvr")));
  EXPECT_FALSE(std::filesystem::exists(file("done.mvr")));
  closer.reset();
  EXPECT_NE(readFile(logName).find("done [2]"), std::string::npos) << readFile(logName);
}

TEST_F(ZetbatchTest, RunsTwentyJobsOnTwoSlotsAsTheyRunOneByOne) {
  std::vector<std::string> commands;
  for (int i = 0; i < 10; ++i) {
    const std::string n = std::to_string(i);
    commands.push_back("Movra \"" + clip() + "\" m" + n + ".mvr /d" + std::to_string(100000 + 50000 * i));
    commands.push_back("MovraConv \"" + clip() + "\" c" + n + (i % 2 ? ".avi" : ".flc"));
  }
  const std::string together = file("together");
  const std::string alone = file("alone");
  std::filesystem::create_directory(together);
  std::filesystem::create_directory(alone);
  std::string texts = "cd " + together + "\n";
  for (const std::string& command : commands) texts += command + "\n";
  // One job fails, and says why.
  texts += "Movra missing.mvr bad.mvr\n";
  writeFile(file("jobs.txt"), texts);

  const auto run = runTool(ZETBATCH_PATH, "run \"" + file("jobs.txt") + "\" --slots 2", dir_);
  EXPECT_EQ(run.status, 1) << run.err;
  EXPECT_NE(run.out.find("20 done, 1 failed"), std::string::npos) << run.out;
  EXPECT_NE(run.err.find("failed [21] exit status 1: Movra missing.mvr bad.mvr"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("missing.mvr"), run.err.rfind("missing.mvr")) << "the job's own error line: " << run.err;

  for (const std::string& command : commands) {
    const std::string program = command.starts_with("MovraConv") ? MOVRACONV_PATH : MOVRA_PATH;
    const std::string arguments = command.substr(command.find(' ') + 1);
    ASSERT_EQ(runTool("cd \"" + alone + "\" && " + program, arguments, dir_).status, 0) << command;
  }
  std::size_t compared = 0;
  for (const auto& entry : std::filesystem::directory_iterator(alone)) {
    const std::string name = entry.path().filename().string();
    EXPECT_EQ(readFile(together + "/" + name), readFile(entry.path().string())) << name;
    ++compared;
  }
  EXPECT_EQ(compared, commands.size());
}

TEST_F(ZetbatchTest, CommandLineErrorsHelpAndVersion) {
  EXPECT_EQ(runTool(ZETBATCH_PATH, "--slots 0", dir_).status, 2);
  EXPECT_EQ(runTool(ZETBATCH_PATH, "run \"" + file("missing.txt") + "\"", dir_).status, 1);
  const auto unknown = runTool(ZETBATCH_PATH, "--no-such-option", dir_);
  EXPECT_EQ(unknown.status, 2);
  EXPECT_NE(unknown.err.find("unknown option --no-such-option"), std::string::npos) << unknown.err;
  const auto help = runTool(ZETBATCH_PATH, "--help", dir_);
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("zetbatch run FILE"), std::string::npos);
  EXPECT_NE(help.out.find("Exit status: 0 "), std::string::npos);
  // The front end's programs take its spellings of help too.
  for (const char* spelling : {"-h", "'/?'"}) EXPECT_EQ(runTool(ZETBATCH_PATH, spelling, dir_).out, help.out);
  EXPECT_EQ(runTool(ZETBATCH_PATH, "--version", dir_).out.rfind("zetbatch ", 0), 0u);
}

}  // namespace
}  // namespace batch
