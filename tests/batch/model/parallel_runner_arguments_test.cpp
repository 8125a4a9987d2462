// The settings of the runner across machines and the GNU parallel command
// line it makes of a job; the runs themselves are in parallel_runner_test.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "batch/model/batch_command.h"
#include "batch/model/parallel_runner.h"
#include "tests/support/temp_dir.h"

namespace batch {
namespace {

using zet::testing::TempDir;
using zet::testing::writeFile;

TEST(BatchHosts, LoginsWithTheirJobCounts) {
  struct Case {
    const char* text;
    std::vector<std::pair<std::string, unsigned>> hosts;
  };
  const Case cases[] = {
      {"4/render1,2/render2,:", {{"render1", 4}, {"render2", 2}, {":", 1}}},
      {" 1/me@a , b ,,", {{"me@a", 1}, {"b", 1}}},
      {"3/ssh -p 2222 me@c", {{"ssh -p 2222 me@c", 3}}},
      {"0/d,1234567/e", {{"d", 1}, {"1234567/e", 1}}},
      {"", {}},
  };
  for (const Case& c : cases) {
    std::vector<std::pair<std::string, unsigned>> hosts;
    for (const BatchHost& host : readBatchHosts(c.text)) hosts.emplace_back(host.login, host.slots);
    EXPECT_EQ(hosts, c.hosts) << c.text;
  }
}

TEST(BatchSettings, ReadFromWinIniWithTheProgramFolderAsDefault) {
  TempDir dir;
  const std::string ini = dir.file("win.ini");
  // With no win.ini the runner is local with no hosts, and the remote program folder defaults to
  // the one passed in.
  BatchSettings settings = readBatchSettings(ini, "/here/bin/");
  EXPECT_EQ(settings.runner, RunnerKind::Local);
  EXPECT_TRUE(settings.hosts.empty());
  EXPECT_EQ(settings.remoteBin, "/here/bin/");
  EXPECT_FALSE(settings.sharedFolders);

  writeFile(ini, "[Zet Video Tools]\nBatchRunner=Parallel\nBatchHosts=2/a,:\nBatchRemoteBin=/opt/zet\n"
                 "BatchSharedFolders=1\n");
  settings = readBatchSettings(ini, "/here/bin/");
  EXPECT_EQ(settings.runner, RunnerKind::Parallel);
  EXPECT_EQ(settings.hosts.size(), 2u);
  // A slash is appended to BatchRemoteBin when it lacks one.
  EXPECT_EQ(settings.remoteBin, "/opt/zet/");
  EXPECT_TRUE(settings.sharedFolders);
}

class ParallelArguments : public ::testing::Test {
 protected:
  void SetUp() override {
    writeFile(dir_.file("in put.avi"), "clip");
    job_.folder = dir_.path().string();
    // The blank and the apostrophe in the names exercise shell quoting in the command line.
    job_.command = "Movra \"in put.avi\" it's.mvr /d400000";
    command_ = std::get<BatchCommand>(readBatchCommand(job_.command, job_.folder));
    settings_.remoteBin = "/opt/zet/";
  }

  std::vector<std::string> arguments(const std::string& login) const {
    return parallelArguments(job_, command_, login, settings_, "/here/bin/", "/tmp/job.log");
  }

  static bool has(const std::vector<std::string>& arguments, const std::string& option, const std::string& value) {
    // Matches only an option followed directly by the expected value.
    for (std::size_t i = 0; i + 1 < arguments.size(); ++i) {
      if (arguments[i] == option && arguments[i + 1] == value) return true;
    }
    return false;
  }

  TempDir dir_;
  BatchJob job_;
  BatchCommand command_;
  BatchSettings settings_;
};

TEST_F(ParallelArguments, FilesTravelByNameIntoAFreshWorkFolder) {
  const std::vector<std::string> line = arguments("2/render1");
  // A login with a count is passed on unchanged.
  EXPECT_TRUE(has(line, "--sshlogin", "2/render1"));
  EXPECT_TRUE(has(line, "--joblog", "/tmp/job.log"));
  EXPECT_TRUE(has(line, "--workdir", "..."));
  // In GNU parallel, "/./" marks where the path relative to the work folder begins, so the file
  // lands under its own name there.
  EXPECT_TRUE(has(line, "--transferfile", job_.folder + "/./in put.avi"));
  EXPECT_TRUE(has(line, "--return", job_.folder + "/./it's.mvr"));
  EXPECT_NE(std::find(line.begin(), line.end(), "--cleanup"), line.end());
  // Each word is single-quoted, with an apostrophe written as '\'' . The program is taken from the
  // remote folder, and ZET_NO_GUI=1 comes first.
  EXPECT_EQ(line.back(), "ZET_NO_GUI=1 '/opt/zet/movra' 'in put.avi' 'it'\\''s.mvr' '/d400000'");
}

TEST_F(ParallelArguments, SharedFoldersAndThisMachineUseTheFilesInPlace) {
  settings_.sharedFolders = true;
  std::vector<std::string> line = arguments("render1");
  // With shared folders the job runs in its own folder, and nothing is transferred.
  EXPECT_TRUE(has(line, "--workdir", job_.folder));
  EXPECT_EQ(std::count(line.begin(), line.end(), "--transferfile"), 0);
  EXPECT_EQ(line.back(), "ZET_NO_GUI=1 '/opt/zet/movra' 'in put.avi' 'it'\\''s.mvr' '/d400000'");

  settings_.sharedFolders = false;
  // ":" is GNU parallel's name for this machine: no work folder or returned files, and the program
  // comes from the local program folder "/here/bin/".
  line = arguments(":");
  EXPECT_EQ(std::count(line.begin(), line.end(), "--workdir"), 0);
  EXPECT_EQ(std::count(line.begin(), line.end(), "--return"), 0);
  EXPECT_EQ(line.back(), "ZET_NO_GUI=1 '/here/bin/movra' 'in put.avi' 'it'\\''s.mvr' '/d400000'");
}

TEST(JobLog, TheExitStatusOfItsJob) {
  // The status is read from the Exitval column of the row under the header, here 255. A header
  // with no row, or an empty log, gives none.
  EXPECT_EQ(jobLogExitStatus("Seq\tHost\tStarttime\tJobRuntime\tSend\tReceive\tExitval\tSignal\tCommand\n"
                             "1\thostA\t1797228063.198\t     6.670\t6\t6\t255\t0\tmovra a b\n"),
            255);
  EXPECT_EQ(jobLogExitStatus("Seq\tHost\tStarttime\tJobRuntime\tSend\tReceive\tExitval\tSignal\tCommand\n"), std::nullopt);
  EXPECT_EQ(jobLogExitStatus(""), std::nullopt);
}

}  // namespace
}  // namespace batch
