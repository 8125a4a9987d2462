/*
 * Tests program launching on POSIX. A fixture puts a temporary bin folder first on PATH and fills
 * it with shell scripts that record their working folder and arguments to a file, so each test
 * starts one by name and reads back what it got. recorded() polls for that file because
 * startProgram returns without waiting for the program to finish. The tests cover argument
 * splitting with quotes, leaving no child process, the empty program name, failure messages, and
 * the xdg-open path of openWithDesktop.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cerrno>
#include <chrono>
#include <string>
#include <thread>

#include "platform/file.h"
#include "platform/process.h"
#include "tests/platform/scoped_environment.h"
#include "tests/support/temp_dir.h"

namespace platform {
namespace {

using zet::testing::readFile;
using zet::testing::TempDir;
using zet::testing::writeFile;

// A folder placed first on PATH holding scripts that write their working
// folder and arguments, one a line, to a file of the test.
class ProgramStart : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(bin_);
    // /usr/bin and /bin stay on PATH after the test folder so that the mv in each recorder script
    // still resolves.
    environment_.set("PATH", bin_.string() + ":/usr/bin:/bin");
  }

  void addRecorder(const std::string& name) {
    const std::string script = (bin_ / name).string();
    // The script prints $PWD, then each argument on its own line, into output_.part and renames it
    // only if printf succeeded, so output_ appears complete in one step and recorded() never reads
    // a half-written list.
    writeFile(script, "#!/bin/sh\nprintf '%s\\n' \"$PWD\" \"$@\" > '" + output_ + ".part' && mv '" + output_ +
                          ".part' '" + output_ + "'\n");
    ASSERT_EQ(chmod(script.c_str(), 0755), 0);
  }

  // The lines the started program wrote, waiting a while for it.
  std::vector<std::string> recorded() const {
    // Up to 1000 tries of 10 ms, about ten seconds; if the file never appears, whatever readFile
    // returns is parsed and the tests' size checks fail.
    for (int wait = 0; wait < 1000 && !fileExists(output_.c_str()); ++wait) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::vector<std::string> lines;
    std::string text = readFile(output_);
    // Splits on '\n', dropping each consumed line with its end; a trailing piece without a newline
    // is discarded. For "dir\nx\n" this yields {"dir", "x"}.
    for (std::size_t end; (end = text.find('\n')) != std::string::npos; text.erase(0, end + 1)) {
      lines.push_back(text.substr(0, end));
    }
    return lines;
  }

  TempDir dir_;
  std::filesystem::path bin_ = dir_.path() / "bin";
  std::string output_ = dir_.file("recorded");
  testing::ScopedEnvironment environment_;
};

TEST_F(ProgramStart, RunsTheProgramWithTheSplitArgumentsInTheWorkingFolder) {
  addRecorder("recorder");
  std::string error;
  // The command line is split shell-like: "two words" keeps its space, a\"b gives a"b through the
  // escaped quote, and "" gives an empty argument, so the recorder sees three arguments after its
  // own name.
  ASSERT_TRUE(startProgram("recorder", "recorder \"two words\" a\\\"b \"\"", dir_.path().c_str(), &error)) << error;
  const std::vector<std::string> lines = recorded();
  ASSERT_EQ(lines.size(), 4u);
  // Compared as the same existing file rather than as text, since $PWD may spell the folder
  // differently from the path given.
  EXPECT_TRUE(sameExistingFile(lines[0].c_str(), dir_.path().c_str()));
  EXPECT_EQ(lines[1], "two words");
  EXPECT_EQ(lines[2], "a\"b");
  EXPECT_EQ(lines[3], "");
}

TEST_F(ProgramStart, LeavesNoChildToReap) {
  addRecorder("recorder");
  ASSERT_TRUE(startProgram("recorder", "recorder", nullptr, nullptr));
  recorded();
  // With no children left, waitpid fails with ECHILD; a finished but unreaped program would make
  // it return that child's pid instead.
  EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1);
  EXPECT_EQ(errno, ECHILD);
}

TEST_F(ProgramStart, EmptyProgramNameTakesTheFirstArgument) {
  addRecorder("recorder");
  // An empty program name takes the program from the first word of the command line.
  ASSERT_TRUE(startProgram("", "recorder x", "", nullptr));
  const std::vector<std::string> lines = recorded();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[1], "x");
}

TEST_F(ProgramStart, ReportsWhyAProgramCannotStart) {
  const std::string notExecutable = dir_.file("plain");
  writeFile(notExecutable, "#!/bin/sh\n");
  const std::string noFormat = dir_.file("junk");
  // Bytes that are not a script or a known executable format, marked executable so exec gets past
  // permissions and fails on the format.
  writeFile(noFormat, std::string("\x01\x02\x03\x04 not a program", 19));
  ASSERT_EQ(chmod(noFormat.c_str(), 0755), 0);
  addRecorder("recorder");
  struct Case {
    std::string program;
    const char* folder;
    std::string reasonPart;
  };
  const Case cases[] = {
      {"no-such-program", nullptr, "no-such-program: not found on PATH"},
      {dir_.file("missing"), nullptr, "No such file or directory"},
      {notExecutable, nullptr, "Permission denied"},
      {noFormat, nullptr, "Exec format error"},
      {"recorder", "/no/such/folder", "in /no/such/folder: No such file or directory"},
      {"", nullptr, "no program named"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.program);
    std::string error;
    // Every case must fail and the error must contain its reason part; the empty program with an
    // empty command line has no first word to take a name from.
    EXPECT_FALSE(startProgram(c.program, "", c.folder, &error));
    EXPECT_NE(error.find(c.reasonPart), std::string::npos) << error;
  }
  // None of the failing starts may have run the recorder, including the bad-folder case where the
  // program itself exists.
  EXPECT_FALSE(fileExists(output_.c_str()));
}

TEST_F(ProgramStart, OpensWithTheDesktopHandler) {
  addRecorder("xdg-open");
  std::string error;
  // The space inside the address must stay within one argument.
  ASSERT_TRUE(openWithDesktop("https://example.org/a b", &error)) << error;
  const std::vector<std::string> lines = recorded();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[1], "https://example.org/a b");
}

TEST_F(ProgramStart, DesktopOpenKeepsANameFromPassingForAnOption) {
  addRecorder("xdg-open");
  // A leading dash would let xdg-open read the name as an option, so the recorder must see it with
  // ./ in front.
  ASSERT_TRUE(openWithDesktop("--help", nullptr));
  const std::vector<std::string> lines = recorded();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[1], "./--help");
}

TEST_F(ProgramStart, DesktopOpenWithoutAHandlerSaysSo) {
  environment_.set("PATH", bin_.string());
  std::string error;
  EXPECT_FALSE(openWithDesktop("file.avi", &error));
  EXPECT_NE(error.find("xdg-open was not found"), std::string::npos) << error;
  // An empty name fails as well; its message is not checked here.
  EXPECT_FALSE(openWithDesktop("", &error));
}

}  // namespace
}  // namespace platform
