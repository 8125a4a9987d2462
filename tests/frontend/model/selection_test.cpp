// Reading the selection and CheckSelection.
#include "frontend/model/selection.h"

#include <gtest/gtest.h>

#include "tests/frontend/model/fake_services.h"

namespace frontend {
namespace {

using testing::RecordingBoxes;

// Each case feeds a raw selection string to selectionEntries and lists the entries it must yield.
// Blank input gives no entries. An unquoted string is one whole name, even when it holds blanks.
// Quoted names are split on their quotes, and runs of blanks between them are skipped.
TEST(Selection, EntriesOfOneNameOrOfQuotedNames) {
  struct Case {
    const char* selection;
    std::vector<std::string> entries;
  };
  // The last case has a quote inside a name. It expects three entries, and the middle one, b.mvr,
  // keeps the quote that follows it.
  const Case cases[] = {
      {"", {}},
      {"   ", {}},
      {"my clip.mvr", {"my clip.mvr"}},
      {"\"a.mvr\" \"b c.plk\" \"d.bmp\"", {"a.mvr", "b c.plk", "d.bmp"}},
      {"  \"a.mvr\"   \"b.mvr\"  ", {"a.mvr", "b.mvr"}},
      {"\"a\"b.mvr\" \"c.mvr\"", {"a", "b.mvr\"", "c.mvr"}},
  };
  // The input is streamed into the failure message, so a failing case names its selection.
  for (const Case& c : cases) EXPECT_EQ(selectionEntries(c.selection), c.entries) << c.selection;
  // A single name gets wrapped in quotes, while a list that is already quoted comes back
  // unchanged.
  EXPECT_EQ(quotedSelection("my clip.mvr"), "\"my clip.mvr\"");
  EXPECT_EQ(quotedSelection("\"a\" \"b\""), "\"a\" \"b\"");
}

// Only the final entry's extension counts. A closing quote after it is dropped and its case is
// kept. Extensions longer than three letters count too. A last name with no dot gives an empty
// string, even when an earlier entry or a folder in the path has one.
TEST(Selection, LastExtensionIgnoresAClosingQuote) {
  EXPECT_EQ(lastExtension("\"a.mvr\" \"films.LST\""), ".LST");
  EXPECT_EQ(lastExtension("films.list"), ".list");
  EXPECT_EQ(lastExtension("jobs.zlst"), ".zlst");
  EXPECT_EQ(lastExtension("\"a.lst\" \"noext\""), "");
  EXPECT_EQ(lastExtension("/v.d/noext"), "");
}

// Each case gives the selection, whether batches are allowed and the answers the fake boxes
// return. It then gives the expected proceed and batch flags and the texts of every box shown, in
// order.
TEST(CheckSelection, AsksForBatchesAndRefusesWhatNoToolTakes) {
  struct Case {
    const char* what;
    const char* selection;
    bool allowBatch;
    std::vector<BoxAnswer> answers;
    bool proceed;
    bool batch;
    std::vector<std::string> texts;
  };
  const std::string batchQuestion =
      "You have selected multiple files, do you want to batch process them one by one into separate output files?";
  // Answering No to the batch question brings a second box, the only-one-file notice. Cancel shows
  // the question alone. Without batches, the notice comes with no question.
  const Case cases[] = {
      {"one name", "clip.avi", true, {}, true, false, {}},
      {"none", "", true, {}, false, false, {kNothingHighlighted}},
      {"several, Yes", "\"a.avi\" \"b.avi\"", true, {BoxAnswer::Yes}, true, true, {batchQuestion}},
      {"several, No", "\"a.avi\" \"b.avi\"", true, {BoxAnswer::No}, false, false, {batchQuestion, kOnlyOneFile}},
      {"several, Cancel", "\"a.avi\" \"b.avi\"", true, {BoxAnswer::Cancel}, false, false, {batchQuestion}},
      {"several without batches", "\"a.avi\" \"b.avi\"", false, {}, false, false, {kOnlyOneFile}},
  };
  for (const Case& c : cases) {
    RecordingBoxes boxes;
    // A case that expects the batch question supplies exactly one answer for it.
    boxes.answers.assign(c.answers.begin(), c.answers.end());
    const SelectionCheck check = checkSelection(c.selection, c.allowBatch, boxes);
    EXPECT_EQ(check.proceed, c.proceed) << c.what;
    EXPECT_EQ(check.batch, c.batch) << c.what;
    EXPECT_EQ(boxes.texts(), c.texts) << c.what;
    // Every error box shown, in any case, must carry the "Notice..." title.
    for (const MessageBox& box : boxes.shown) {
      if (box.kind == BoxKind::Error) {
        EXPECT_EQ(box.title, "Notice...") << c.what;
      }
    }
    // first is only compared when the check proceeds: for a batch it is the first entry without
    // its quotes, otherwise the single name.
    if (c.proceed) {
      EXPECT_EQ(check.first, c.batch ? "a.avi" : "clip.avi") << c.what;
    }
  }
}

// Both selections hold a quote inside a name. The check must refuse with exactly one box naming
// the double quote, and that box comes before any batch question, even though batches are allowed.
TEST(CheckSelection, RefusesANameHoldingAQuoteBeforeAnythingElse) {
  for (const char* selection : {"say\"/x\"hi.avi", "\"a.avi\" \"b\"c.avi\""}) {
    RecordingBoxes boxes;
    EXPECT_FALSE(checkSelection(selection, true, boxes).proceed) << selection;
    ASSERT_EQ(boxes.shown.size(), 1u) << selection;
    EXPECT_NE(boxes.shown[0].text.find("double quote"), std::string::npos);
    EXPECT_EQ(boxes.shown[0].title, "Notice...");
  }
}

}  // namespace
}  // namespace frontend
