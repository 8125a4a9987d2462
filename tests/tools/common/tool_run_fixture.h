// What the end-to-end tests of the front end's programs share: a house video
// clip of the sample scene made once per suite, a fresh folder per test with
// the programs run in it, the folder checked for leftovers, and Ctrl-C sent
// to a run under way.
#pragma once

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "tests/support/temp_dir.h"
#include "tests/support/tool_run.h"

namespace zet::testing {

// Makes NAME.mvr in `folder`: `frames` pictures of `size` ("160x120") of the
// sample scene at 30 per second from movra-sample, compressed by
// movra-compress, with movra-sample's chord (NAME.wav) as its sound track
// when `withSound`. A failing tool fails the test.
void makeSceneClip(const TempDir& folder, const std::string& name, int frames, const std::string& size,
                   bool withSound);

// How a run interrupted mid-way ended.
struct InterruptedRun {
  bool appeared = false;  // the awaited file existed when the signal was sent
  int status = -1;        // the exit status; -1 when a signal ended the program
  std::string err;
};

class ToolRunTest : public ::testing::Test {
 protected:
  // The terminal form, whatever display the test runs under.
  ToolRunTest();

  // The suite's clip, "clip.mvr": `frames` frames of 160x120 with sound.
  // For the suite's SetUpTestSuite.
  static void makeScene(int frames);
  static void TearDownTestSuite();
  static std::string sceneFile(const std::string& name);

  std::string file(const std::string& name) const { return dir_.file(name); }
  // `program arguments` (shell text) in the test's folder.
  ToolRun runProgram(const std::string& program, const std::string& arguments) const;
  // The JSON that `program info NAME` prints (movra-dump, movra-frames and
  // movra-sound have this command).
  nlohmann::json infoOf(const std::string& program, const std::string& name) const;
  // Fails for each file in the test's folder that is not one of `kept` nor
  // a captured stream: what a failed or cancelled run must not leave.
  void expectOnly(const std::vector<std::string>& kept) const;
  // Starts `program` with `arguments` and standard input not a terminal,
  // waits until `appears` exists (the run's temporary output: the work is
  // under way) or 10 seconds have passed, then sends SIGINT as Ctrl-C does.
  InterruptedRun interruptOnceExists(const std::string& program, const std::vector<std::string>& arguments,
                                     const std::string& appears) const;

  static TempDir* scene_;
  TempDir dir_;
};

}  // namespace zet::testing
