// batch-bench: what the batch editor's scheduler costs and gains. Forty
// compressions of a 640x480 clip run one after another by a plain loop, then
// through `zetbatch run` on 1, 2 and all local slots, then through GNU
// parallel on two ssh hosts on loopback ports (skipped when parallel or
// sshd is missing). The scheduler's own cost per job (starting it, reading
// its progress, keeping the queue) is the time of many trivial jobs through
// `zetbatch run --slots 1` less the same jobs run by a plain loop, divided by
// their number. --quick runs fewer jobs.
#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>

#include "tests/support/loopback_ssh_hosts.h"
#include "tests/support/temp_dir.h"

namespace {

using zet::testing::readFile;
using zet::testing::TempDir;
using zet::testing::writeFile;

struct Workload {
  int compressions = 40;
  int trivialJobs = 200;
  int clipFrames = 24;
};

// The one-, five- and fifteen-minute load averages as the kernel gives them.
std::string loadAverage() {
  const std::string text = readFile("/proc/loadavg");
  std::size_t end = 0;
  for (int field = 0; field < 3 && end != std::string::npos; ++field) end = text.find(' ', end + 1);
  return text.substr(0, end);
}

// Folders of a temporary folder hold no quote of their own.
std::string shellQuoted(const std::string& text) { return "'" + text + "'"; }

// Runs shell text (one or more commands) with its output thrown away; its wall seconds, or a
// negative number when it fails.
double timedShell(const std::string& command) {
  const auto start = std::chrono::steady_clock::now();
  const int status = std::system(("(" + command + ") </dev/null >/dev/null 2>&1").c_str());
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return status == 0 ? seconds : -1;
}

// A folder of its own for each run, holding the clip, so that runs do not
// find each other's outputs.
std::string runFolder(const TempDir& work, const std::string& name) {
  const std::string folder = work.file(name);
  std::filesystem::create_directory(folder);
  std::filesystem::copy_file(work.file("clip.mvr"), folder + "/clip.mvr");
  std::filesystem::copy_file(work.file("tiny.wav"), folder + "/tiny.wav");
  return folder;
}

std::string compression(int job) { return "Movra clip.mvr out" + std::to_string(job) + ".mvr"; }
std::string trivialJob(int) { return "ZetInfo tiny.wav"; }

// The jobs one by one, each started by the shell as a runner starts it.
double plainLoop(const std::string& folder, int count, std::string (*job)(int)) {
  std::string script = "export ZET_NO_GUI=1 && cd " + shellQuoted(folder);
  for (int i = 0; i < count; ++i) {
    const std::string text = job(i);
    const std::size_t blank = text.find(' ');
    std::string program = text.substr(0, blank);
    for (char& c : program) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    script += " && " + std::string(BIN_FOLDER) + "/" + program + text.substr(blank);
  }
  return timedShell(script);
}

double zetbatchRun(const TempDir& work, const std::string& folder, int count, std::string (*job)(int),
                   const std::string& options) {
  std::string texts = "cd " + folder + "\n";
  for (int i = 0; i < count; ++i) texts += job(i) + "\n";
  const std::string list = folder + "/jobs.txt";
  writeFile(list, texts);
  return timedShell("ZET_NO_GUI=1 ZET_WIN_INI=" + shellQuoted(work.file("win.ini")) + " " + ZETBATCH_PATH + " run " +
                    shellQuoted(list) + " " + options);
}

void printRow(const char* name, double seconds, double baseline, int jobs) {
  if (seconds < 0) {
    std::printf("%-34s %9s\n", name, "failed");
    return;
  }
  std::printf("%-34s %9.2f %9.3f %8.2fx\n", name, seconds, seconds / jobs, baseline / seconds);
}

bool makeClip(const TempDir& work, int frames) {
  const std::string y4m = work.file("clip.y4m");
  return timedShell(std::string(MOVRA_SAMPLE_PATH) + " --size 640x480 --frames " + std::to_string(frames) + " " +
                    shellQuoted(y4m) + " " + shellQuoted(work.file("clip.wav"))) >= 0 &&
         timedShell(std::string(MOVRA_COMPRESS_PATH) + " " + shellQuoted(y4m) + " " +
                    shellQuoted(work.file("clip.mvr"))) >= 0 &&
         timedShell(std::string(MOVRA_SAMPLE_PATH) + " --size 16x16 --frames 1 " + shellQuoted(work.file("tiny.y4m")) +
                    " " + shellQuoted(work.file("tiny.wav"))) >= 0;
}

}  // namespace

int main(int argc, char** argv) {
  Workload workload;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--quick") == 0) {
      workload = {8, 40, 12};
    } else {
      std::fprintf(stderr, "Usage: batch-bench [--quick]\n");
      return 2;
    }
  }
  const unsigned processors = std::max(1u, std::thread::hardware_concurrency());
  std::printf("batch-bench: %d compressions of a 640x480 clip of %d frames, %d trivial jobs, %u processors\n",
              workload.compressions, workload.clipFrames, workload.trivialJobs, processors);
  std::printf("load average at start: %s\n", loadAverage().c_str());

  TempDir work;
  writeFile(work.file("win.ini"), "[Zet Video Tools]\nBatchRunner=local\n");
  if (!makeClip(work, workload.clipFrames)) {
    std::fprintf(stderr, "batch-bench: cannot make the clip with %s and %s\n", MOVRA_SAMPLE_PATH, MOVRA_COMPRESS_PATH);
    return 1;
  }

  const int jobs = workload.compressions;
  std::printf("\n%-34s %9s %9s %9s\n", "compressions", "wall s", "s/job", "speed-up");
  const double alone = plainLoop(runFolder(work, "loop"), jobs, compression);
  printRow("one after another (plain loop)", alone, alone, jobs);
  for (const char* slots : {"1", "2"}) {
    const std::string name = std::string("zetbatch, ") + slots + " slot" + (slots[0] == '1' ? "" : "s");
    const std::string folder = runFolder(work, std::string("slots") + slots);
    printRow(name.c_str(), zetbatchRun(work, folder, jobs, compression, std::string("--slots ") + slots), alone, jobs);
  }
  const std::string all = "zetbatch, all slots (" + std::to_string(processors) + ")";
  printRow(all.c_str(), zetbatchRun(work, runFolder(work, "slotsAll"), jobs, compression, ""), alone, jobs);

  if (const std::string missing = zet::testing::LoopbackSshHosts::missingProgram(); !missing.empty()) {
    std::printf("%-34s skipped: %s is not installed\n", "GNU parallel, 2 loopback hosts", missing.c_str());
  } else {
    zet::testing::LoopbackSshHosts hosts;
    std::string error;
    if (!hosts.start(work.file("ssh"), {"hostA", "hostB"}, error)) {
      std::printf("%-34s skipped: %s\n", "GNU parallel, 2 loopback hosts", error.c_str());
    } else {
      // Both hosts are this machine: one job at a time on each keeps the
      // processors as busy as the two local slots, so the difference is what
      // ssh and the files' travel cost.
      writeFile(work.file("win.ini"), "[Zet Video Tools]\nBatchRunner=parallel\nBatchHosts=1/hostA,1/hostB\n"
                                      "BatchRemoteBin=" + std::string(BIN_FOLDER) + "/\nBatchSharedFolders=0\n");
      printRow("GNU parallel, 2 hosts x 1 job", zetbatchRun(work, runFolder(work, "hosts"), jobs, compression, ""),
               alone, jobs);
      writeFile(work.file("win.ini"), "[Zet Video Tools]\nBatchRunner=local\n");
    }
  }

  const int trivial = workload.trivialJobs;
  std::printf("\n%-34s %9s %9s\n", "trivial jobs (ZetInfo tiny.wav)", "wall s", "ms/job");
  const double loop = plainLoop(runFolder(work, "trivialLoop"), trivial, trivialJob);
  const double batch = zetbatchRun(work, runFolder(work, "trivialBatch"), trivial, trivialJob, "--slots 1");
  std::printf("%-34s %9.2f %9.1f\n", "plain loop", loop, 1000 * loop / trivial);
  std::printf("%-34s %9.2f %9.1f\n", "zetbatch, 1 slot", batch, 1000 * batch / trivial);
  const bool ran = loop >= 0 && batch >= 0;
  const double overhead = ran ? 1000 * (batch - loop) / trivial : 0;
  if (ran) std::printf("%-34s %19.1f (target under 50)\n", "scheduler overhead per job", overhead);
  std::printf("\nload average at end: %s\n", loadAverage().c_str());
  return ran && overhead < 50 ? 0 : 1;
}
