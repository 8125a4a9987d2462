/*
 * Provides the shared setup for end-to-end tool tests. A suite-wide scene folder is built once by
 * makeScene and freed by TearDownTestSuite. Each test gets its own folder, where runProgram runs
 * commands and infoOf parses a program's JSON. expectOnly checks that folder for leftovers, and
 * interruptOnceExists forks a program and stops it with SIGINT. sceneFile dereferences scene_, so
 * makeScene must have run first in the suite.
 */
#include "tests/tools/common/tool_run_fixture.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <thread>

namespace zet::testing {

// Null until makeScene allocates it; TearDownTestSuite deletes it and resets it to null, so the
// next suite starts from null again.
TempDir* ToolRunTest::scene_ = nullptr;

// ASSERT_EQ only returns from this function, so a failing sample run skips compression, but the
// caller continues unless it wraps the call in ASSERT_NO_FATAL_FAILURE.
void makeSceneClip(const TempDir& folder, const std::string& name, int frames, const std::string& size,
                   bool withSound) {
  const std::string pictures = folder.file(name + ".y4m");
  const std::string sound = folder.file(name + ".wav");
  // For 20 frames of "160x120" this gives "--frames 20 --size 160x120 <folder>/clip.y4m
  // <folder>/clip.wav".
  const std::string sampleArguments =
      "--frames " + std::to_string(frames) + " --size " + size + " " + pictures + " " + sound;
  const ToolRun sample = runTool(MOVRA_SAMPLE_PATH, sampleArguments, folder);
  ASSERT_EQ(sample.status, 0) << sample.err;
  // The .wav made by the sample tool is passed with --wav only when withSound; otherwise it stays
  // unused in the folder.
  const ToolRun compress = runTool(
      MOVRA_COMPRESS_PATH, pictures + " " + folder.file(name + ".mvr") + (withSound ? " --wav " + sound : ""), folder);
  ASSERT_EQ(compress.status, 0) << compress.err;
}

// Overwrites any earlier value; children forked with execv below inherit this environment.
ToolRunTest::ToolRunTest() { setenv("ZET_NO_GUI", "1", 1); }

void ToolRunTest::makeScene(int frames) {
  scene_ = new TempDir;
  makeSceneClip(*scene_, "clip", frames, "160x120", true);
}

void ToolRunTest::TearDownTestSuite() {
  delete scene_;
  scene_ = nullptr;
}

std::string ToolRunTest::sceneFile(const std::string& name) { return scene_->file(name); }

ToolRun ToolRunTest::runProgram(const std::string& program, const std::string& arguments) const {
  return runTool(program, arguments, dir_);
}

// The name is quoted so names with blanks reach the program whole; parsing without exceptions
// yields a discarded value on bad output, so the test fails on comparisons instead of throwing.
nlohmann::json ToolRunTest::infoOf(const std::string& program, const std::string& name) const {
  const ToolRun info = runProgram(program, "info \"" + name + "\"");
  EXPECT_EQ(info.status, 0) << info.err;
  return nlohmann::json::parse(info.out, nullptr, false);
}

void ToolRunTest::expectOnly(const std::vector<std::string>& kept) const {
  // Only the folder's top level is checked, not subfolders.
  for (const auto& entry : std::filesystem::directory_iterator(dir_.path())) {
    const std::string name = entry.path().filename();
    // Captured streams such as tool-stderr.txt written below are never counted as leftovers.
    if (name.starts_with("tool-std")) continue;
    EXPECT_NE(std::find(kept.begin(), kept.end(), name), kept.end()) << name << " left";
  }
}

InterruptedRun ToolRunTest::interruptOnceExists(const std::string& program, const std::vector<std::string>& arguments,
                                                const std::string& appears) const {
  // Everything the child needs is made before the fork.
  std::vector<char*> argv{const_cast<char*>(program.c_str())};
  // The pointers refer into `program` and `arguments`, which outlive the execv call.
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  const std::string errName = file("tool-stderr.txt");
  InterruptedRun result;
  const pid_t child = fork();
  if (child < 0) {
    ADD_FAILURE() << "no child process";
    return result;
  }
  if (child == 0) {
    // With standard input at /dev/null the program sees no terminal; _exit(127) ends the child
    // without running the parent's copied atexit handlers.
    if (!freopen("/dev/null", "r", stdin) || !freopen(errName.c_str(), "w", stderr)) _exit(127);
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  // Polls every millisecond for at most 10 seconds.
  while (!std::filesystem::exists(appears) && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // Checked again after the loop, so a timeout is told apart from the file appearing.
  result.appeared = std::filesystem::exists(appears);
  kill(child, SIGINT);
  int status = 0;
  if (waitpid(child, &status, 0) != child) ADD_FAILURE() << "the child was lost";
  // A program that catches SIGINT and exits reports its own code (3 in the movra tests); death by
  // the signal gives -1.
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  // Read only after waitpid, so everything the child wrote to its stderr file is there.
  result.err = readFile(errName);
  return result;
}

}  // namespace zet::testing
