// The compressors' jobs: opening on a selection, the run command line and
// batch texts pinned as exact strings, the hint switch, the output checks.
#include "frontend/dialogs/model/compressor_job.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "frontend/dialogs/model/movra_compressor.h"
#include "frontend/dialogs/model/pelko_compressor.h"
#include "tests/frontend/dialogs/model/dialog_fakes.h"
#include "tests/support/temp_dir.h"

namespace frontend::dialogs {
namespace {

// Starts with a blank, so every pinned line shows two blanks between the output name and the first
// switch: the job puts one blank after the output name and this text brings the second.
constexpr const char* kDefaultSwitches = " /d400000 /m3.0 /l4 /p8";

// $TMPDIR pointed at a folder of the test's own while it lives.
class TemporaryFolderSwitch {
 public:
  // Keeps the old value, and whether there was one at all, before overwriting TMPDIR, so the
  // destructor can tell an unset variable from one set to an empty string.
  explicit TemporaryFolderSwitch(const std::string& folder) {
    const char* old = std::getenv("TMPDIR");
    if (old) old_ = old;
    hadOld_ = old != nullptr;
    setenv("TMPDIR", folder.c_str(), 1);
  }
  // Puts TMPDIR back as it was, or removes it when it was unset, so later tests in the same
  // process see the environment they started with.
  ~TemporaryFolderSwitch() {
    if (hadOld_) {
      setenv("TMPDIR", old_.c_str(), 1);
    } else {
      unsetenv("TMPDIR");
    }
  }

 private:
  std::string old_;
  bool hadOld_ = false;
};

// Reads in binary mode so a \r\n comes back as the two bytes written, not translated; a file that
// does not open gives an empty string.
std::string contentsOf(const std::string& name) {
  std::ifstream file(name, std::ios::binary);
  std::ostringstream bytes;
  bytes << file.rdbuf();
  return bytes.str();
}

// The name inside a hint switch /@"*NAME".
std::string hintFileOf(const std::string& commandLine) {
  // The +4 skips the four characters /@"* so the name runs from just after them to the next quote;
  // with no such switch the result is empty, and with no closing quote substr clamps and takes the
  // rest of the line.
  const std::size_t at = commandLine.find("/@\"*");
  if (at == std::string::npos) return {};
  const std::size_t end = commandLine.find('"', at + 4);
  return commandLine.substr(at + 4, end - at - 4);
}

// Each case gets a fresh fixture, so exactly one start is recorded. A name with a blank is quoted,
// and so is the output made from it; the output keeps the input's stem and takes the program's own
// extension, and the line ends with /# and the fixture's handle 77.
TEST(CompressorJob, RunStartsTheToolWithPairSwitchesAndHandle) {
  struct Case {
    const CompressorProgram* program;
    const char* selection;
    const char* commandLine;
  };
  const Case cases[] = {
      {&kMovraCompressorProgram, "clip.avi", "/zet/Movra.EXE clip.avi clip.mvr  /d400000 /m3.0 /l4 /p8  /#77"},
      {&kMovraCompressorProgram, "my clip.avi",
       "/zet/Movra.EXE \"my clip.avi\" \"my clip.mvr\"  /d400000 /m3.0 /l4 /p8  /#77"},
      {&kPelkoCompressorProgram, "clip.avi", "/zet/Pelko.EXE clip.avi clip.plk  /d400000 /m3.0 /l4 /p8  /#77"},
  };
  for (const Case& c : cases) {
    testing::DialogFixture fixture;
    // Dereferenced straight away: a one-name selection is expected to open, unlike the empty one
    // refused further down.
    CompressorJob job = *CompressorJob::open(*c.program, c.selection, fixture.place, fixture.files, fixture.boxes);
    EXPECT_TRUE(job.run(kDefaultSwitches, fixture.services));
    ASSERT_EQ(fixture.starter.starts.size(), 1u);
    EXPECT_EQ(fixture.starter.starts[0].commandLine, c.commandLine);
    // The tool runs in the fixture's file-list folder, not the program folder.
    EXPECT_EQ(fixture.starter.starts[0].workingFolder, "/films");
  }
}

// The dot in the folder /out.d does not count as an extension, so .plk is still added to the last
// part; runLine's second argument fills the slot before " /#77", and left empty it leaves two
// blanks there.
TEST(CompressorJob, OutputWithoutExtensionGetsTheCompressorsOwn) {
  testing::DialogFixture fixture;
  CompressorJob job =
      *CompressorJob::open(kPelkoCompressorProgram, "clip.avi", fixture.place, fixture.files, fixture.boxes);
  job.output = "/out.d/film";
  EXPECT_EQ(job.runLine(" /n0", ""), "/zet/Pelko.EXE clip.avi /out.d/film.plk  /n0  /#77");
  EXPECT_EQ(job.caption(), "Pelko Compressor - clip.avi ...");
}

// TMPDIR points at the test's own folder so the hint file lands where its path can be checked and
// goes away with the folder.
TEST(CompressorJob, HintTextTravelsByteForByteInATemporaryFile) {
  zet::testing::TempDir folder;
  TemporaryFolderSwitch tmpdir(folder.path().string());
  testing::DialogFixture fixture;
  std::string stored;
  MovraCompressorModel model(
      *CompressorJob::open(kMovraCompressorProgram, "clip.avi", fixture.place, fixture.files, fixture.boxes), &stored);
  // Commas, blanks, an empty field and a \r\n are kept in the text so any rewriting of it would
  // show in the file.
  model.job.hint = "0,10,15,,\r\n20, 30 ,5";
  EXPECT_EQ(model.run(fixture.services), MovraCompressorModel::Outcome::Close);
  ASSERT_EQ(fixture.starter.starts.size(), 1u);
  const std::string line = fixture.starter.starts[0].commandLine;
  const std::string hintFile = hintFileOf(line);
  // rfind from position 0 only matches at the start, so this checks the hint file sits under the
  // test folder.
  EXPECT_EQ(hintFile.rfind(folder.path().string() + "/", 0), 0u) << line;
  EXPECT_EQ(line, "/zet/Movra.EXE clip.avi clip.mvr  /d400000 /m3.0 /l4 /p8 /@\"*" + hintFile + "\" /#77");
  EXPECT_EQ(contentsOf(hintFile), "0,10,15,,\r\n20, 30 ,5");
  EXPECT_EQ(stored, kDefaultSwitches);  // the hint switch is not stored
  // A hint file that was written brings up no box.
  EXPECT_TRUE(fixture.boxes.shown.empty());
}

TEST(CompressorJob, BlankHintGivesNoSwitchAndAnUnwritableOneIsSaid) {
  zet::testing::TempDir folder;
  // TMPDIR names a folder that does not exist, so writing a hint file there fails. A hint of only
  // blanks and tabs counts as none and raises no box; a real hint raises one box mentioning the
  // hint, and no recorded line carries a hint switch.
  TemporaryFolderSwitch tmpdir(folder.path().string() + "/missing");
  testing::DialogFixture fixture;
  CompressorJob job =
      *CompressorJob::open(kMovraCompressorProgram, "clip.avi", fixture.place, fixture.files, fixture.boxes);
  job.hint = " \t ";
  job.run(kDefaultSwitches, fixture.services);
  EXPECT_TRUE(fixture.boxes.shown.empty());
  job.hint = "0,10";
  job.run(kDefaultSwitches, fixture.services);
  ASSERT_EQ(fixture.boxes.shown.size(), 1u);
  EXPECT_NE(fixture.boxes.shown[0].text.find("hint"), std::string::npos);
  // Covers whatever starts were recorded without pinning their count; each must be the plain line
  // with an empty hint slot.
  for (const std::string& line : fixture.commandLines()) {
    EXPECT_EQ(line, "/zet/Movra.EXE clip.avi clip.mvr  /d400000 /m3.0 /l4 /p8  /#77");
  }
}

// A batch text drops the program folder, the .EXE and the trailing handle, and each send begins
// with a cd to the file-list folder.
TEST(CompressorJob, BatchTextsForOneInputAndForEachFileOfABatch) {
  testing::DialogFixture fixture;
  CompressorJob single =
      *CompressorJob::open(kMovraCompressorProgram, "my clip.avi", fixture.place, fixture.files, fixture.boxes);
  single.sendBatch(kDefaultSwitches, fixture.services);
  EXPECT_EQ(fixture.channel.texts,
            (std::vector<std::string>{"cd /films", "Movra \"my clip.avi\" \"my clip.mvr\"  /d400000 /m3.0 /l4 /p8"}));

  testing::DialogFixture batchFixture;
  // The Yes is queued for any question open asks while taking the three names.
  batchFixture.boxes.answers = {BoxAnswer::Yes};
  CompressorJob batch = *CompressorJob::open(kPelkoCompressorProgram, "\"a.avi\" \"b c.avi\" \"/v/d.mvr\"",
                                             batchFixture.place, batchFixture.files, batchFixture.boxes);
  EXPECT_TRUE(batch.batch());
  EXPECT_FALSE(batch.runEnabled());
  // In batch mode the output box holds a folder, so it starts at the file-list folder and its
  // group title changes.
  EXPECT_STREQ(batch.outputGroupTitle(), " &Output directory info: ");
  EXPECT_EQ(batch.output, "/films");
  // With the output equal to the file-list folder each output is a bare name, and an input given
  // with a full path, /v/d.mvr, still gets d.plk there. Set to /out, every output name is prefixed
  // with it and quoted when it holds a blank.
  batch.sendBatch(" /n0", batchFixture.services);
  batch.output = "/out";
  batch.sendBatch(" /n0", batchFixture.services);
  EXPECT_EQ(batchFixture.channel.texts, (std::vector<std::string>{
                                            "cd /films",
                                            "Pelko a.avi a.plk  /n0",
                                            "Pelko \"b c.avi\" \"b c.plk\"  /n0",
                                            "Pelko /v/d.mvr d.plk  /n0",
                                            "cd /films",
                                            "Pelko a.avi /out/a.plk  /n0",
                                            "Pelko \"b c.avi\" \"/out/b c.plk\"  /n0",
                                            "Pelko /v/d.mvr /out/d.plk  /n0",
                                        }));
}

// A blank output is refused by both buttons with the same box and nothing is stored, so stored
// keeps its marker. A batch-mode job refuses run and starts no tool.
TEST(CompressorJob, EmptyOutputIsRefusedAndBatchModeNeverRuns) {
  testing::DialogFixture fixture;
  std::string stored = "unchanged";
  MovraCompressorModel model(
      *CompressorJob::open(kMovraCompressorProgram, "clip.avi", fixture.place, fixture.files, fixture.boxes), &stored);
  model.job.output = "  ";
  EXPECT_EQ(model.run(fixture.services), MovraCompressorModel::Outcome::StayOpen);
  EXPECT_EQ(model.sendBatch(fixture.services), MovraCompressorModel::Outcome::StayOpen);
  EXPECT_EQ(fixture.boxes.texts(), (std::vector<std::string>{"No output name chosen.", "No output name chosen."}));
  EXPECT_EQ(stored, "unchanged");

  testing::DialogFixture batchFixture;
  batchFixture.boxes.answers = {BoxAnswer::Yes};
  MovraCompressorModel batch(*CompressorJob::open(kMovraCompressorProgram, "\"a.avi\" \"b.avi\"", batchFixture.place,
                                                  batchFixture.files, batchFixture.boxes),
                             &stored);
  EXPECT_EQ(batch.run(batchFixture.services), MovraCompressorModel::Outcome::StayOpen);
  EXPECT_TRUE(batchFixture.starter.starts.empty());
}

// With three numbered frames in the folder and Yes to the offer, the selection becomes a pattern:
// the caption shows ? over the running digit with the range 1-3, and the output is the stem
// shot000 with the program's extension. An empty selection opens no job.
TEST(CompressorJob, OpeningOffersTheSequenceAndRefusesNothingSelected) {
  testing::DialogFixture fixture;
  fixture.files.names = {"shot0001.tga", "shot0002.tga", "shot0003.tga"};
  fixture.boxes.answers = {BoxAnswer::Yes};
  const std::optional<CompressorJob> job =
      CompressorJob::open(kMovraCompressorProgram, "shot0001.tga", fixture.place, fixture.files, fixture.boxes);
  ASSERT_TRUE(job);
  EXPECT_EQ(job->caption(), "Movra Compressor - shot000?.tga*1-3 ...");
  EXPECT_EQ(job->output, "shot000.mvr");
  EXPECT_FALSE(CompressorJob::open(kMovraCompressorProgram, "", fixture.place, fixture.files, fixture.boxes));
}

// For one input the save chooser proposes the input's stem without extension, with kind 0; a batch
// job asks for a folder instead. The fixture is reused, so the folder call is the second one
// recorded.
TEST(CompressorJob, OutputBrowseChoosesANameOrAFolder) {
  testing::DialogFixture fixture;
  CompressorJob job =
      *CompressorJob::open(kMovraCompressorProgram, "clip.avi", fixture.place, fixture.files, fixture.boxes);
  fixture.choosers.answer = "/v/new.mvr";
  job.browseOutput(fixture.choosers);
  EXPECT_EQ(job.output, "/v/new.mvr");
  EXPECT_EQ(fixture.choosers.calls[0].proposed, "clip");
  EXPECT_EQ(fixture.choosers.calls[0].kindOrFilter, 0);
  EXPECT_EQ(fixture.choosers.calls[0].title, "Choose the output Movra filename...");

  fixture.boxes.answers = {BoxAnswer::Yes};
  CompressorJob batch =
      *CompressorJob::open(kMovraCompressorProgram, "\"a.avi\" \"b.avi\"", fixture.place, fixture.files, fixture.boxes);
  fixture.choosers.answer = "/out";
  batch.browseOutput(fixture.choosers);
  EXPECT_EQ(batch.output, "/out");
  EXPECT_EQ(fixture.choosers.calls[1].title, "Choose the output directory...");
}

}  // namespace
}  // namespace frontend::dialogs
