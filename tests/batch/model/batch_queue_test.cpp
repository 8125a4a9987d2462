// The queue: texts as the front end sends them, the output clash, the
// user's cancel, retry, pause and reorder, and the list file that keeps it.
#include "batch/model/batch_queue.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "batch/model/batch_command.h"
#include "batch/model/batch_list_file.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_seed.h"

namespace batch {
namespace {

// Job ids in queue order, used to compare orders after a move.
std::vector<std::uint64_t> idsOf(const BatchQueue& queue) {
  std::vector<std::uint64_t> ids;
  for (const BatchJob& job : queue.jobs()) ids.push_back(job.id);
  return ids;
}

TEST(BatchCommand, FindsTheProgramAndTheNameItWrites) {
  struct Case {
    const char* text;
    const char* program;
    const char* output;  // nullptr: writes no file
  };
  // Relative output names resolve against "/clips": "../out dir/my clip.mvr" becomes "/out dir/my
  // clip.mvr". The program name is lowercased and loses its path and extension, as
  // "C:\\Tools\\ZetInfo.EXE" gives "zetinfo".
  const Case cases[] = {
      {"Movra in.avi out.mvr /d400000 /m3.0", "movra", "/clips/out.mvr"},
      {"Movra \"my clip.avi\" \"../out dir/my clip.mvr\" /@\"*/tmp/h 1\"", "movra", "/out dir/my clip.mvr"},
      {"MovraConv /home/ann/s10/in.mvr /home/ann/e5/out.avi /z1", "movraconv", "/home/ann/e5/out.avi"},
      {"MovraMix video.mvr sound.wav mixed.mvr /o", "movramix", "/clips/mixed.mvr"},
      {"Zet2Exe /opt/zet/movraplay.exe show.exe \"/w\" /o a.mvr b.mvr", "zet2exe", "/clips/show.exe"},
      {"C:\\Tools\\ZetInfo.EXE in.mvr", "zetinfo", nullptr},
  };
  for (const Case& c : cases) {
    const auto read = readBatchCommand(c.text, "/clips");
    ASSERT_TRUE(std::holds_alternative<BatchCommand>(read)) << c.text << ": " << std::get<std::string>(read);
    const BatchCommand& command = std::get<BatchCommand>(read);
    EXPECT_EQ(command.program, c.program) << c.text;
    // A missing output and the nullptr case map to the same "none" text, so both kinds of case
    // share one comparison.
    EXPECT_EQ(command.output.value_or("none"), c.output ? c.output : "none") << c.text;
  }
}

TEST(BatchCommand, RefusesTextsThatAreNoJobOfTheToolkit) {
  // A refusal comes back as the string alternative, which holds the reason: empty text, a program
  // outside the toolkit, or a Movra job with only one name.
  for (const char* text : {"", "rm -rf /", "Movra only-one-name.avi"}) {
    EXPECT_TRUE(std::holds_alternative<std::string>(readBatchCommand(text, "/clips"))) << text;
  }
}

TEST(BatchQueue, CdTextsSetTheFolderOfTheCommandsAfterThem) {
  BatchQueue queue;
  // addText returns a refusal only on failure, so false means accepted. cd texts add no job;
  // blanks around a text are trimmed, "CD" is matched in any case, and quotes around the folder
  // are removed.
  EXPECT_FALSE(queue.addText("cd /home/ann/my clips"));
  EXPECT_FALSE(queue.addText("  Movra a.avi a.mvr  "));
  EXPECT_FALSE(queue.addText("CD \"/srv/b\""));
  EXPECT_FALSE(queue.addText("Movra a.avi a.mvr"));
  ASSERT_EQ(queue.jobs().size(), 2u);
  EXPECT_EQ(queue.jobs()[0].folder, "/home/ann/my clips");
  EXPECT_EQ(queue.jobs()[0].command, "Movra a.avi a.mvr");
  EXPECT_EQ(queue.jobs()[1].folder, "/srv/b");
  EXPECT_EQ(queue.jobs()[1].state, JobState::Waiting);
  // Each sender's texts go to its own folder.
  EXPECT_FALSE(queue.addText("cd /window/one", 1));
  EXPECT_FALSE(queue.addText("cd /window/two", 2));
  EXPECT_FALSE(queue.addText("Movra a.avi a.mvr", 1));
  EXPECT_FALSE(queue.addText("Movra a.avi a.mvr", 2));
  ASSERT_EQ(queue.jobs().size(), 4u);
  EXPECT_EQ(queue.jobs()[2].folder, "/window/one");
  EXPECT_EQ(queue.jobs()[3].folder, "/window/two");
  // A text with a line break inside would put lines of its own in the list.
  EXPECT_TRUE(queue.addText("Movra x.avi x.mvr\n#state done"));
  EXPECT_EQ(queue.jobs().size(), 4u);
}

TEST(BatchQueue, RefusesAJobWhoseOutputAQueuedJobWritesNamingBoth) {
  BatchQueue queue;
  queue.addText("cd /clips");
  ASSERT_FALSE(queue.addText("Movra a.avi out.mvr"));
  queue.addText("cd /");
  // The same file by another name, from another folder.
  const auto refusal = queue.addText("MovraMix v.mvr s.wav clips/out.mvr");
  // The clash is found on resolved paths: "clips/out.mvr" from "/" and "out.mvr" from "/clips" are
  // the same file.
  ASSERT_TRUE(refusal);
  EXPECT_NE(refusal->find("\"MovraMix v.mvr s.wav clips/out.mvr\""), std::string::npos) << *refusal;
  EXPECT_NE(refusal->find("\"Movra a.avi out.mvr\""), std::string::npos) << *refusal;
  EXPECT_NE(refusal->find("/clips/out.mvr"), std::string::npos) << *refusal;
  EXPECT_EQ(queue.jobs().size(), 1u);

  // A job that wrote its output, or gave it up, no longer holds the name.
  const std::uint64_t first = queue.jobs()[0].id;
  queue.markRunning(first, "local");
  queue.finish(first, 0, {});
  // Once the first job has finished with status 0, the MovraMix text refused above is accepted, at
  // index 1.
  EXPECT_FALSE(queue.addText("MovraMix v.mvr s.wav clips/out.mvr"));
  // ... and a cancelled job taken back would clash now.
  const std::uint64_t second = queue.jobs()[1].id;
  EXPECT_TRUE(queue.cancel(second));
  // Cancelling frees the name, so a third job can take it; retrying the cancelled one is then
  // refused because the name is held again.
  EXPECT_FALSE(queue.addText("Movra b.avi /clips/out.mvr"));
  EXPECT_FALSE(queue.retry(second));
}

TEST(BatchQueue, CancelRetryPauseAndReorder) {
  BatchQueue queue;
  std::vector<QueueEvent::Kind> events;
  queue.addListener([&](const QueueEvent& event) { events.push_back(event.kind); });
  queue.addText("cd /clips");
  for (const char* text : {"Movra 1.avi 1.mvr", "Movra 2.avi 2.mvr", "Movra 3.avi 3.mvr"}) queue.addText(text);
  const std::vector<std::uint64_t> ids = idsOf(queue);

  // Moves the last job to index 0; nextToStart follows queue order, not the order jobs were added.
  ASSERT_TRUE(queue.move(ids[2], 0));
  EXPECT_EQ(idsOf(queue), (std::vector<std::uint64_t>{ids[2], ids[0], ids[1]}));
  EXPECT_EQ(queue.nextToStart()->id, ids[2]);

  // A running job is only marked: it ends as cancelled whatever its status.
  queue.markRunning(ids[2], "local");
  EXPECT_TRUE(queue.cancel(ids[2]));
  EXPECT_EQ(queue.job(ids[2])->state, JobState::Running);
  // The status 137 is ignored because the cancel mark wins.
  queue.finish(ids[2], 137, {"killed"});
  EXPECT_EQ(queue.job(ids[2])->state, JobState::Cancelled);

  queue.setPaused(true);
  // While paused nothing starts, and the queue counts as idle because no job is running.
  EXPECT_EQ(queue.nextToStart(), nullptr);
  EXPECT_TRUE(queue.idle());
  queue.setPaused(false);

  queue.markRunning(ids[0], "local");
  queue.finish(ids[0], 1, {"Error opening: 1.avi"});
  EXPECT_EQ(queue.job(ids[0])->state, JobState::Failed);
  EXPECT_EQ(queue.job(ids[0])->exitStatus, 1);
  EXPECT_FALSE(queue.retry(ids[1]));  // waiting: nothing to retry
  EXPECT_TRUE(queue.retry(ids[0]));
  EXPECT_EQ(queue.job(ids[0])->state, JobState::Waiting);
  // Retry clears the tail kept from the failed run.
  EXPECT_TRUE(queue.job(ids[0])->outputTail.empty());
  // A cancelled job can be retried too.
  EXPECT_TRUE(queue.retry(ids[2]));

  EXPECT_FALSE(queue.cancel(999));
  // Only the three Movra texts raise Added, since cd texts add no job; Paused fires once for the
  // pause and once for the resume.
  EXPECT_EQ(std::count(events.begin(), events.end(), QueueEvent::Kind::Added), 3);
  EXPECT_EQ(std::count(events.begin(), events.end(), QueueEvent::Kind::Paused), 2);
}

TEST(BatchListFile, KeepsTextsAndStatesAcrossARestart) {
  zet::testing::TempDir dir;
  const std::string path = dir.file("Default.zlst");
  {
    BatchQueue queue;
    BatchListStore store(queue, path);
    queue.addText("cd /clips");
    queue.addText("Movra 1.avi 1.mvr");
    queue.addText("Movra 2.avi 2.mvr");
    queue.addText("cd /other place");
    queue.addText("MovraConv 3.mvr 3.avi");
    queue.addText("Movra 4.avi 4.mvr");
    const std::vector<std::uint64_t> ids = idsOf(queue);
    queue.markRunning(ids[0], "local");
    queue.finish(ids[0], 0, {"Done: 10 frames"});
    queue.markRunning(ids[1], "local");
    queue.finish(ids[1], 1, {"Movra Compressor - 2.mvr", "error: cannot open 2.avi"});
    // This job is still Running when the list is saved; it reads back below as Waiting.
    queue.markRunning(ids[2], "local");  // still running when the editor stops
    queue.cancel(ids[3]);
    ASSERT_TRUE(store.saveIfChanged());
  }
  BatchQueue queue;
  BatchListStore store(queue, path);
  // load returns the list of problems, which is empty here.
  EXPECT_TRUE(store.load().empty());
  ASSERT_EQ(queue.jobs().size(), 4u);
  const auto& jobs = queue.jobs();
  EXPECT_EQ(jobs[0].state, JobState::Done);
  EXPECT_EQ(jobs[1].state, JobState::Failed);
  EXPECT_EQ(jobs[1].exitStatus, 1);
  EXPECT_EQ(jobs[1].outputTail, (std::vector<std::string>{"Movra Compressor - 2.mvr", "error: cannot open 2.avi"}));
  EXPECT_EQ(jobs[2].state, JobState::Waiting);
  EXPECT_EQ(jobs[2].folder, "/other place");
  EXPECT_EQ(jobs[2].command, "MovraConv 3.mvr 3.avi");
  EXPECT_EQ(jobs[3].state, JobState::Cancelled);
  // Loading is no change: nothing to write.
  EXPECT_EQ(listFileText(queue), zet::testing::readFile(path));
}

TEST(BatchListFile, APlainFileOfBatchTextsIsAListOfWaitingJobs) {
  BatchQueue queue;
  const auto refused = readListFileText(
      "cd /clips\r\n\r\nMovra 1.avi 1.mvr\r\n; a note\r\nMovra 2.avi 1.mvr\r\nnot a tool\r\n", queue);
  EXPECT_EQ(refused.size(), 2u);
  ASSERT_EQ(queue.jobs().size(), 1u);
  EXPECT_EQ(queue.jobs()[0].folder, "/clips");
}

TEST(BatchListFile, AnyListReadsBackAsTheListWrittenFromIt) {
  // Lists of random lines made of the pieces a list holds, stray bytes and
  // line ends included: what is written from a read list reads back into
  // the same queue, whatever the first file held.
  const char* pieces[] = {"cd ", "/clips", "\"/my clips\"", "Movra ", "MovraConv ", "MovraMix ", "ZetInfo ", "a.avi ",
                          "\"b c.mvr\" ", "out.mvr", "#state ", "#tail ", "done", "failed ", "cancelled", "running",
                          "7", "; note", " ", "\t", "\r", "\n", "\n", "\n", "\"", "\\", "\xff"};
  // The seed comes from testSeed, so a failing run can be repeated with the same lists.
  std::mt19937 random(zet::testing::testSeed());
  for (int list = 0; list < 300; ++list) {
    std::string text;
    const int count = static_cast<int>(random() % 40);
    for (int i = 0; i < count; ++i) text += pieces[random() % std::size(pieces)];
    BatchQueue first;
    // The first read may refuse lines; only what it accepted is written.
    readListFileText(text, first);
    const std::string written = listFileText(first);
    BatchQueue second;
    // The second read must refuse nothing and must write exactly the same text again.
    EXPECT_TRUE(readListFileText(written, second).empty()) << written;
    ASSERT_EQ(listFileText(second), written) << "from:\n" << text;
  }
}

TEST(BatchListFile, FoldersWithBlanksAtAnEndOrInQuotesComeBackWhole) {
  for (const std::string folder : {"/clips ", " /clips", "\"/clips\"", "/my clips"}) {
    BatchQueue first;
    // addJob bypasses text parsing, so folders that a cd text would trim or unquote can be put in
    // the queue directly.
    ASSERT_EQ(first.addJob(folder, "Movra a.avi a.mvr", JobState::Waiting, 0, {}), std::nullopt);
    BatchQueue second;
    EXPECT_TRUE(readListFileText(listFileText(first), second).empty());
    ASSERT_EQ(second.jobs().size(), 1u);
    EXPECT_EQ(second.jobs()[0].folder, folder) << listFileText(first);
  }
}

TEST(BatchListFile, FallsBackToTheSettingsFolderWhenTheProgramsFolderIsReadOnly) {
  zet::testing::TempDir dir;
  const std::string folder = dir.file("bin");
  std::filesystem::create_directory(folder);
  // While the program's folder is writable, the list stays next to the program.
  EXPECT_EQ(listFileLocation(folder + "/Default.zlst"), folder + "/Default.zlst");
  std::filesystem::permissions(folder, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  setenv("XDG_CONFIG_HOME", dir.file("config").c_str(), 1);
  // Root may write anywhere, and then the folder stays the list's place.
  if (access(folder.c_str(), W_OK) != 0) {
    EXPECT_EQ(listFileLocation(folder + "/Default.zlst"), dir.file("config") + "/zet-video-tools/Default.zlst");
  }
  // Clears the variable so later tests do not see the temporary settings folder.
  unsetenv("XDG_CONFIG_HOME");
}

}  // namespace
}  // namespace batch
