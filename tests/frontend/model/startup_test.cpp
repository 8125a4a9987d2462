// The command line, the placement rules and the About box.
#include "frontend/model/startup.h"

#include <gtest/gtest.h>

namespace frontend {
namespace {

// One argument passes through bare, even with a blank in it. Once there are two or more, each one
// is quoted, which matches the selection format.
TEST(Startup, CommandLineAndWhatTheWindowDoesWithIt) {
  EXPECT_EQ(commandLineFromArguments({}), "");
  EXPECT_EQ(commandLineFromArguments({"my film.mvr"}), "my film.mvr");
  EXPECT_EQ(commandLineFromArguments({"a.mvr", "b c.mvr"}), "\"a.mvr\" \"b c.mvr\"");

  // Only a lone list name opens the list editor, whatever its case and whether quoted or not. Any
  // other name, or several entries even if one is a list, goes to advanced play. A blank line does
  // nothing.
  const std::pair<const char*, StartupAction> cases[] = {
      {"", StartupAction::None},
      {"  ", StartupAction::None},
      {"films.LST", StartupAction::OpenListEditor},
      {"\"/v/films.list\"", StartupAction::OpenListEditor},
      {"my film.mvr", StartupAction::AdvancedPlay},
      {"\"a.lst\" \"b.mvr\"", StartupAction::AdvancedPlay},
  };
  for (const auto& [line, action] : cases) EXPECT_EQ(startupAction(line), action) << line;
}

TEST(Startup, PlacementAndMinimumWidth) {
  Settings settings;
  // Default settings give the position 100,100 and an unset width, so no size is restored.
  InitialPlacement first = initialPlacement(settings, true);
  EXPECT_EQ(first.x, 100);
  EXPECT_EQ(first.y, 100);
  EXPECT_FALSE(first.width);

  storePlacement(settings, {-5, 40, 800, 600});
  const InitialPlacement resizable = initialPlacement(settings, true);
  EXPECT_EQ(resizable.x, -5);
  EXPECT_EQ(resizable.width, 800);
  EXPECT_EQ(resizable.height, 600);
  // A size is restored only for a resizable window, and only while both stored width and height
  // are non-zero.
  EXPECT_FALSE(initialPlacement(settings, false).width);
  settings.height = 0;
  EXPECT_FALSE(initialPlacement(settings, true).width);

  // With 500 and 10, the result is 540 when the flag is set and 520 when it is not, so the flag
  // adds another 20.
  EXPECT_EQ(minimumWindowWidth(500, 10, true), 540);
  EXPECT_EQ(minimumWindowWidth(500, 10, false), 520);
}

TEST(Startup, AboutBox) {
  const MessageBox box = aboutBox();
  EXPECT_EQ(box.title, "About Zet Video Tools...");
  EXPECT_EQ(box.kind, BoxKind::Information);
  EXPECT_EQ(box.text.rfind("Zet Video Tools\nVersion ", 0), 0u) << box.text;
}

}  // namespace
}  // namespace frontend
