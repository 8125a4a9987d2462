// DefaultOutputName and the file kinds.
#include "frontend/model/output_name.h"

#include <gtest/gtest.h>

namespace frontend {
namespace {

TEST(DefaultOutputName, ReplacesTheExtensionOrPutsNewInFront) {
  struct Case {
    const char* name;
    int kind;
    const char* output;
  };
  // A name already carrying the kind's extension gets "New_" before its base name, keeping folder
  // and extension case; any other extension is replaced, and a sequence entry loses its '?' marks
  // and its '*range' part.
  const Case cases[] = {
      {"clip.mvr", 0, "New_clip.mvr"},
      {"/v/clip.mvr", 0, "/v/New_clip.mvr"},
      {"c:\\v\\clip.MVR", 0, "c:\\v\\New_clip.MVR"},
      {"clip.avi", 0, "clip.mvr"},
      {"clip", 1, "clip.plk"},
      {"/v.d/clip", 3, "/v.d/clip.avi"},  // a dot in a folder is no extension
      {"shot????.tga*1-120", 0, "shot.mvr"},
      {"shot012?.tga*0-8", 9, "shot012.tga"},
      {"song.wav", 4, "New_song.wav"},
      {"movie.plk", 13, "movie.exe"},
      {"x.tif", 10, "New_x.tif"},
  };
  // The kind is an index into fileKinds(), whose table the last test checks.
  for (const Case& c : cases) EXPECT_EQ(defaultOutputName(c.name, c.kind), c.output) << c.name;
}

TEST(ChooserNames, SaveProposalAndOpenedNames) {
  EXPECT_EQ(proposedSaveName("clip", 0), "clip.mvr");
  EXPECT_EQ(proposedSaveName("/v/clip.mvr", 0), "/v/New_clip.mvr");
  // In a save proposal the '?' marks are kept.
  EXPECT_EQ(proposedSaveName("shot????", 9), "shot????.tga");

  EXPECT_EQ(chosenOpenNames({"/films/a.mvr"}, "/films"), "a.mvr");
  EXPECT_EQ(chosenOpenNames({"/other/a.mvr"}, "/films/"), "/other/a.mvr");
  // Several names are each quoted and followed by a blank, the last one included; a trailing slash
  // on the folder makes no difference, and a name outside the folder stays a full path.
  EXPECT_EQ(chosenOpenNames({"/films/a.mvr", "/films/b c.wav"}, "/films/"), "\"a.mvr\" \"b c.wav\" ");
  EXPECT_EQ(chosenOpenNames({"/films/a.mvr", "/films/sub/b.wav"}, "/films"), "\"a.mvr\" \"/films/sub/b.wav\" ");
  // The root folder is stripped like any other.
  EXPECT_EQ(chosenOpenNames({"/a.mvr"}, "/"), "a.mvr");
}

TEST(DefaultOutputName, KindsTableHoldsTheFilters) {
  ASSERT_EQ(fileKinds().size(), 14u);
  // One kind may list several patterns joined by ';'.
  EXPECT_STREQ(fileKinds()[2].filterPattern, "*.lst;*.list");
  EXPECT_STREQ(fileKinds()[10].filterName, "TIFF files (*.tif*)");
  EXPECT_STREQ(fileKinds()[13].extension, "exe");
}

}  // namespace
}  // namespace frontend
