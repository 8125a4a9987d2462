// zetinfo's command line: the front end's "/#N" before the quoted name, the
// name taken whole, --json, and everything else refused.
#include "tools/zetinfo/info_plan.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zet::info {
namespace {

// One row of the table: the arguments handed to planInfo, and the name, owner and json flag the
// resulting InfoPlan must hold. The owner is std::nullopt where no "/#N" comes before the name,
// and what labels the row in failure messages.
struct PlanCase {
  const char* what;
  std::vector<std::string> arguments;
  std::string name;
  std::optional<std::int64_t> owner;
  bool json;
};

// The rows cover an owner given or absent and --json on either side of the name. The first row
// shows "/#4242" becoming owner 4242 while the path stays as given. The second shows a name with
// blanks kept whole as one argument.
TEST(InfoPlan, TheNameWholeTheOwnerAndJson) {
  const PlanCase cases[] = {
      {"the front end's command line", {"/#4242", "/home/ann/s10/clip.avi"}, "/home/ann/s10/clip.avi", 4242, false},
      {"a name with blanks", {"/home/ann/my clip.mvr"}, "/home/ann/my clip.mvr", std::nullopt, false},
      {"--json after the name", {"/#7", "a.mvr", "--json"}, "a.mvr", 7, true},
      {"--json before the name", {"--json", "/e5/b.wav"}, "/e5/b.wav", std::nullopt, true},
  };
  for (const PlanCase& c : cases) {
    const auto planned = planInfo(c.arguments);
    // planInfo yields either an InfoPlan or an error message string. The streamed text is
    // evaluated only when the assertion fails, when the variant holds the string, so
    // std::get<std::string> there cannot throw.
    ASSERT_TRUE(std::holds_alternative<InfoPlan>(planned)) << c.what << ": " << std::get<std::string>(planned);
    const InfoPlan& plan = std::get<InfoPlan>(planned);
    EXPECT_EQ(plan.name, c.name) << c.what;
    EXPECT_EQ(plan.owner, c.owner) << c.what;
    EXPECT_EQ(plan.json, c.json) << c.what;
    // A plain run sets neither help nor version.
    EXPECT_FALSE(plan.help || plan.version) << c.what;
  }
}

// Help is planned even with an owner before it or a name after it, and --version stands alone.
// None of these needs a name, yet planning succeeds.
TEST(InfoPlan, HelpAndVersionNeedNoName) {
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"/?"}, {"/#12", "/?"}, {"-h"}, {"--help", "a.mvr"}}) {
    const auto planned = planInfo(arguments);
    ASSERT_TRUE(std::holds_alternative<InfoPlan>(planned)) << arguments.front();
    EXPECT_TRUE(std::get<InfoPlan>(planned).help) << arguments.front();
  }
  const auto version = planInfo(std::vector<std::string>{"--version"});
  ASSERT_TRUE(std::holds_alternative<InfoPlan>(version));
  EXPECT_TRUE(std::get<InfoPlan>(version).version);
}

// Each case pairs arguments with text the message must contain. It is a count when no name is
// given, and an owner alone counts as none; otherwise it is the argument at fault. "--jsn" alone
// is reported as an unknown option, and "/#x" is refused as an owner that is not a number.
TEST(InfoPlan, AnythingElseIsAUsageErrorNamingIt) {
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{}, "expected 1 name, got 0"},
      {{"/#99"}, "expected 1 name, got 0"},
      {{"a.mvr", "b.mvr"}, "b.mvr"},
      {{"a.mvr", "/x"}, "/x"},
      {{"a.mvr", "/!"}, "/!"},
      {{"a.mvr", "--jsn"}, "--jsn"},
      {{"--jsn"}, "unknown option --jsn"},
      {{"/#x", "a.mvr"}, "/#x"},
  };
  for (const auto& [arguments, named] : cases) {
    const auto planned = planInfo(arguments);
    ASSERT_TRUE(std::holds_alternative<std::string>(planned)) << named;
    EXPECT_NE(std::get<std::string>(planned).find(named), std::string::npos) << std::get<std::string>(planned);
  }
}

}  // namespace
}  // namespace zet::info
