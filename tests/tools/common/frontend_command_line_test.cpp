/*
 * Tests reading a front-end command line under a NameRule whose first field is the number of names
 * expected. From table cases it checks which words become names, which switches are joined back
 * into one string, the owner number taken from /#, and quick play. Further tests cover help,
 * version and long options, usage error texts, unknownLongOption, isSwitchWord and
 * leftoverSwitches.
 */
#include "tools/common/frontend_command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zet::tool {
namespace {

// One table row: what labels any failure through SCOPED_TRACE, and owner is the number from a /#
// word, or none.
struct Case {
  const char* what;
  std::vector<std::string> arguments;
  NameRule rule;
  std::vector<std::string> names;
  std::string switches;
  std::optional<std::int64_t> owner;
  bool quickPlay;
};

// In these rows, /#N and /! never appear in switches: they become owner and quickPlay instead.
TEST(FrontEndCommandLine, NamesByPositionAndTheSwitchesJoinedBack) {
  const Case cases[] = {
      {"the compressor's run form", {"in.avi", "out.mvr", "/d400000", "/m3.0", "/l4", "/p8", "/#4242"}, {2, false},
       {"in.avi", "out.mvr"}, "/d400000 /m3.0 /l4 /p8", 4242, false},
      {"Linux paths that hold switch letters stay names",
       {"/home/ann/s10/clip.avi", "/home/ann/e5/out.mvr", "/s10"}, {2, false},
       {"/home/ann/s10/clip.avi", "/home/ann/e5/out.mvr"}, "/s10", std::nullopt, false},
      {"a hint file with blanks comes back quoted behind its letter",
       {"a b.avi", "c.mvr", "/@*/tmp/my hints", "/#7"}, {2, false}, {"a b.avi", "c.mvr"},
       "/@\"*/tmp/my hints\"", 7, false},
      {"a hint file without blanks is quoted too: its value holds '/'",
       {"in.avi", "out.mvr", "/@*/tmp/aBc12", "/d5"}, {2, false}, {"in.avi", "out.mvr"},
       "/@\"*/tmp/aBc12\" /d5", std::nullopt, false},
      {"the information tool's owner comes first", {"/#99", "/home/x/clip.mvr"}, {1, false},
       {"/home/x/clip.mvr"}, "", 99, false},
      {"the player takes names up to the first switch word",
       {"/v/a.mvr|3000", "b.mvr", "/l2", "/!", "/#5"}, {0, true}, {"/v/a.mvr|3000", "b.mvr"}, "/l2", 5, true},
      {"a leading /v is a switch, not a name, for the player", {"a.mvr", "/v", "b.mvr"}, {0, true}, {"a.mvr"},
       "/v b.mvr", std::nullopt, false},
      {"a stray word with blanks stays one quoted word", {"a", "b", "c", "x y"}, {3, false}, {"a", "b", "c"},
       "\"x y\"", std::nullopt, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto read = readFrontEndCommandLine(c.arguments, c.rule);
    // On a failure the variant holds the message, which is printed with the assertion.
    ASSERT_TRUE(std::holds_alternative<FrontEndCommandLine>(read)) << std::get<std::string>(read);
    const FrontEndCommandLine& line = std::get<FrontEndCommandLine>(read);
    EXPECT_EQ(line.names, c.names);
    EXPECT_EQ(line.switches, c.switches);
    EXPECT_EQ(line.owner, c.owner);
    EXPECT_EQ(line.quickPlay, c.quickPlay);
  }
}

TEST(FrontEndCommandLine, HelpVersionAndLongOptions) {
  for (const char* help : {"--help", "-h", "/?"}) {
    const auto read = readFrontEndCommandLine(std::vector<std::string>{help}, {2, false});
    ASSERT_TRUE(std::holds_alternative<FrontEndCommandLine>(read)) << help;
    EXPECT_TRUE(std::get<FrontEndCommandLine>(read).help);
  }
  const auto version = readFrontEndCommandLine(std::vector<std::string>{"--version"}, {0, true});
  // std::get throws std::bad_variant_access if an error message came back instead.
  EXPECT_TRUE(std::get<FrontEndCommandLine>(version).version);
  const auto json = readFrontEndCommandLine(std::vector<std::string>{"clip.mvr", "--json"}, {1, false});
  EXPECT_EQ(std::get<FrontEndCommandLine>(json).longOptions, std::vector<std::string>{"--json"});
}

TEST(FrontEndCommandLine, UsageErrors) {
  EXPECT_EQ(std::get<std::string>(readFrontEndCommandLine(std::vector<std::string>{"in.avi"}, {2, false})),
            "expected 2 names, got 1");
  EXPECT_EQ(std::get<std::string>(readFrontEndCommandLine(std::vector<std::string>{"/l2"}, {0, true})),
            "no file to play");
  // A /# word whose value is not a number is an error, not a switch passed on.
  EXPECT_EQ(std::get<std::string>(readFrontEndCommandLine(std::vector<std::string>{"a", "b", "/#x1"}, {2, false})),
            "\"/#x1\" is not a process number");
}

TEST(FrontEndCommandLine, UnknownLongOptionIsFoundBeforeTheNames) {
  // --help and --version are known, so --jsn is the first unknown word; --x comes after the name a
  // and is never looked at.
  EXPECT_EQ(unknownLongOption(std::vector<std::string>{"--help", "--version", "--jsn", "a", "--x"}), "--jsn");
  EXPECT_EQ(unknownLongOption(std::vector<std::string>{"a", "b", "/o", "--help"}), std::nullopt);
}

TEST(FrontEndCommandLine, SwitchWordsAndLeftovers) {
  for (const char* word : {"/v", "/d400000", "/!", "/#12", "/?"}) EXPECT_TRUE(isSwitchWord(word)) << word;
  // A slash followed by a letter is not enough: a path such as /home/a.mvr is not a switch word,
  // and neither are /1, a bare / or -v.
  for (const char* word : {"/home/a.mvr", "/1", "v", "/", "-v"}) EXPECT_FALSE(isSwitchWord(word)) << word;
  EXPECT_EQ(leftoverSwitches("   "), "");
  // Blanks are trimmed from both ends, while runs of blanks between switches are kept.
  EXPECT_EQ(leftoverSwitches("  /q5  /w "), "/q5  /w");
}

}  // namespace
}  // namespace zet::tool
