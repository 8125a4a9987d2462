// The analyzer and the information tools with a recording starter.
#include "frontend/model/information_tools.h"

#include <gtest/gtest.h>

#include "frontend/model/file_type.h"
#include "frontend/model/selection.h"
#include "tests/frontend/model/fake_services.h"

namespace frontend {
namespace {

using Strings = std::vector<std::string>;

class InformationTools : public ::testing::Test, protected testing::LaunchFixture {
 protected:
  // Four files whose first bytes decide their type: a kMovraFile, a kPelkoFile, a kOldMovraFile
  // and a bitmap.
  InformationTools() {
    write("clip.mvr", "MVRi....");
    write("old.plk", "PLK4....");
    write("beta.mvr", "MVRb....");
    write("still.bmp", "BM......");
  }
};

TEST_F(InformationTools, TheAnalyzerTakesOneHouseVideoOrOlderFormatFile) {
  struct Case {
    const char* selection;
    Strings starts;
    Strings texts;
  };
  // The analyzer gets one name, quoted with "|0" appended; two names, none, a file of another type
  // or an old-format file each give a single notice and start nothing.
  const Case cases[] = {
      {"clip.mvr", {"/zet/ZetAna.EXE \"clip.mvr|0\""}, {}},
      {"\"old.plk\"", {"/zet/ZetAna.EXE \"old.plk|0\""}, {}},
      {"\"clip.mvr\" \"old.plk\"", {}, {kOnlyOneFile}},
      {"", {}, {kNothingHighlighted}},
      {"still.bmp", {}, {kOnlyMovraOrPelkoAnalysis}},
      {"beta.mvr", {}, {kOldMovraFormat}},
  };
  for (const Case& c : cases) {
    starter.starts.clear();
    boxes.shown.clear();
    // The result is true exactly when a start was expected, so it reports whether the program was
    // launched.
    EXPECT_EQ(analyzeFile(c.selection, context), !c.starts.empty()) << c.selection;
    EXPECT_EQ(commandLines(), c.starts) << c.selection;
    EXPECT_EQ(boxes.texts(), c.texts) << c.selection;
  }
  // A failing starter becomes the error notice and false.
  starter.succeeds = false;
  boxes.shown.clear();
  EXPECT_FALSE(analyzeFile("clip.mvr", context));
  EXPECT_EQ(boxes.texts(), Strings{"Error loading ZetAna."});
}

TEST_F(InformationTools, FileAndSystemInformation) {
  EXPECT_TRUE(showFileInformation("\"clip.mvr\" \"still.bmp\"", context));
  EXPECT_TRUE(showSystemInformation(context));
  // File information starts one program per selected name, each name quoted after the /#77 switch;
  // system information takes no name.
  EXPECT_EQ(commandLines(), (Strings{"/zet/ZetInfo.EXE /#77 \"clip.mvr\"", "/zet/ZetInfo.EXE /#77 \"still.bmp\"",
                                     "/zet/ZetSIw.EXE /#77"}));

  starter.starts.clear();
  starter.succeeds = false;
  EXPECT_FALSE(showFileInformation("\"clip.mvr\" \"still.bmp\"", context));
  // An empty selection is refused before anything starts, so the two recorded starts are the first
  // file and the system information.
  EXPECT_FALSE(showFileInformation("", context));
  EXPECT_FALSE(showSystemInformation(context));
  EXPECT_EQ(starter.starts.size(), 2u);  // the first failure ends the round
  EXPECT_EQ(boxes.texts(), (Strings{"Error loading ZetInfo.", kNothingHighlighted, "Error loading Zet system info."}));
}

}  // namespace
}  // namespace frontend
