// The filters of the file list and the tool panel's table.
#include "frontend/model/file_filters.h"

#include <gtest/gtest.h>

#include <set>

namespace frontend {
namespace {

TEST(FileFilters, MatchWithoutRegardToCase) {
  // Filters are taken by position from mainFilters(): index 0 is held in media, 2 in sound, 3 in
  // movra and 5 in all, and the test below pins index 3 by its name.
  const std::string media = mainFilters()[0].pattern;
  const std::string sound = mainFilters()[2].pattern;
  struct Case {
    const char* name;
    // A reference, so each Case is only valid while the four pattern strings live; all four exist
    // before the cases array is built.
    const std::string& pattern;
    bool matches;
  };
  const std::string all = mainFilters()[5].pattern;
  const std::string movra = mainFilters()[3].pattern;
  const Case cases[] = {
      {"clip.mvr", media, true},       {"CLIP.MVR", media, true},      {"a.tiff", media, true},
      {"movie.qt", media, true},       {"films.list", media, true},    {"notes.txt", media, false},
      {"clip.mvr.bak", media, false},  {"take.DV2", sound, true},      {"take.dvd", sound, true},
      {"Player.EXE", movra, true},     {"clip.plk", movra, false},     {"README", all, true},
      {"a.b.c", all, true},            {"x.pict", media, true},        {"mvr", movra, false},
  };
  // The table shows that case is ignored ("CLIP.MVR"), that an extra extension after a matching
  // one fails ("clip.mvr.bak"), and that the all-files pattern takes a name with no dot
  // ("README").
  for (const Case& c : cases) EXPECT_EQ(matchesFilter(c.name, c.pattern), c.matches) << c.name << " " << c.pattern;
  // '?' stands for exactly one character: "jpeg" has one letter between "j" and "eg", "jpg" has
  // none, so it fails.
  EXPECT_TRUE(matchesFilter("a.jpeg", "*.j?eg"));
  EXPECT_FALSE(matchesFilter("a.jpg", "*.j?eg"));
}

TEST(FileFilters, ToolPanelHoldsEveryButtonOnce) {
  ASSERT_EQ(mainFilters().size(), 6u);
  EXPECT_STREQ(mainFilters()[3].name, "Movra files (*.mvr)");
  ASSERT_EQ(toolButtons().size(), 14u);
  std::set<int> ids;
  for (const ToolButton& button : toolButtons()) {
    // set::insert gives false in .second for a repeated id, and the failure output then names the
    // duplicate.
    EXPECT_TRUE(ids.insert(button.controlId).second) << button.controlId;
    EXPECT_NE(button.text, nullptr);
  }
  // The fourteen ids are 101 and the unbroken run 149 to 161.
  EXPECT_EQ(ids, (std::set<int>{101, 149, 150, 151, 152, 153, 154, 155, 156, 157, 158, 159, 160, 161}));
  EXPECT_STREQ(toolButtons()[1].label, "&Pelko it!");
  EXPECT_STREQ(toolButtons()[1].icon, "PLKVID");
}

}  // namespace
}  // namespace frontend
