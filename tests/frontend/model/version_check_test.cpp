// The version check's dates, the weekly question and the site's pages.
#include "frontend/model/version_check.h"

#include <gtest/gtest.h>

#include "frontend/model/settings.h"
#include "platform/profile.h"
#include "tests/frontend/model/fake_services.h"
#include "tests/support/temp_dir.h"

namespace frontend {
namespace {

using testing::FixedCalendar;
using testing::RecordingBoxes;
using testing::RecordingDesktop;
using zet::testing::TempDir;

// Two months back keeps the day of the month, and a week back subtracts seven days, across month
// and year ends. For example, 2027-01-05 gives 2026-11-05 and 2026-12-28, and 2027-03-01 gives
// 2027-01-01 and 2027-02-24.
TEST(VersionCheckDates, MoveBackByTheCalendarRules) {
  struct Case {
    Date today;
    const char* twoMonths;
    const char* week;
  };
  const Case cases[] = {
      {{2027, 1, 5}, "2026-11-05", "2026-12-28"},
      {{2027, 2, 7}, "2026-12-07", "2027-01-30"},
      {{2027, 3, 8}, "2027-01-08", "2027-03-01"},
      {{2027, 12, 31}, "2027-10-31", "2027-12-24"},
      {{2027, 3, 1}, "2027-01-01", "2027-02-24"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(twoMonthsBack(c.today), c.twoMonths) << formatDate(c.today);
    EXPECT_EQ(weekBack(c.today), c.week) << formatDate(c.today);
  }
}

// The calendar, boxes and desktop fakes live in the fixture. Tests set the date and the answers
// before building a check, then read what was shown and opened. check() always passes version
// "0.1" and the fixture's win.ini.
class VersionCheckTest : public ::testing::Test {
 protected:
  VersionCheck check(const std::string& site, const std::string& releaseDate) {
    return {site, "0.1", releaseDate, folder_.file("win.ini"), calendar_, boxes_, desktop_};
  }

  TempDir folder_;
  FixedCalendar calendar_;
  RecordingBoxes boxes_;
  RecordingDesktop desktop_;
};

TEST_F(VersionCheckTest, AsksOnTheFifthOfJanuaryAndOpensThePage) {
  calendar_.date = {2027, 1, 5};
  const std::string ini = folder_.file("win.ini");
  // A last check in 2000 is more than a week old. A release of 2026-06-01 is older than two months
  // back from today, which is 2026-11-05. So the check is due.
  ASSERT_TRUE(writeSetting(ini, kLastVersionCheckKey, "2000-01-01"));
  boxes_.answers = {BoxAnswer::Yes};

  EXPECT_EQ(runAutomaticVersionCheck(check("https://zet.example", "2026-06-01")), VersionCheckResult::PageOpened);
  ASSERT_EQ(boxes_.shown.size(), 1u);
  EXPECT_EQ(boxes_.shown[0].title, "New version check...");
  EXPECT_EQ(boxes_.shown[0].text,
            "It's been a while since you checked for a more recent Movra version.\n\nWould you like to check for a "
            "newer version of Movra on the Internet?\n\nIf you choose to check for a new version, Movra will close "
            "to allow the update to install.");
  // The page opened is the site followed by the version script, with the version "0.1" as its
  // query.
  EXPECT_EQ(desktop_.opened, std::vector<std::string>{"https://zet.example/scripts/movraver.asp?ver=0.1"});
  // Yes stores today's date as the last check, and that date makes the second run below NotDue.
  EXPECT_EQ(readSetting(ini, kLastVersionCheckKey, ""), "2027-01-05");

  // Checked today: not asked again.
  EXPECT_EQ(runAutomaticVersionCheck(check("https://zet.example", "2026-06-01")), VersionCheckResult::NotDue);
  EXPECT_EQ(boxes_.shown.size(), 1u);
}

TEST_F(VersionCheckTest, StaysQuietWhenNotDue) {
  calendar_.date = {2027, 1, 5};
  const std::string ini = folder_.file("win.ini");
  struct Case {
    const char* what;
    const char* site;
    const char* release;
    const char* lastCheck;  // null: never checked
  };
  // Each case is quiet for a different reason. A release on exactly 2026-11-05, the two-month
  // boundary, still counts as recent. A last check on exactly 2026-12-28, the week-back day, still
  // counts as this week. An empty site means no check at all.
  const Case cases[] = {
      {"recent release", "https://zet.example", "2026-11-05", nullptr},
      {"checked this week", "https://zet.example", "2026-01-01", "2026-12-28"},
      {"no site", "", "2000-01-01", "2000-01-01"},
  };
  for (const Case& c : cases) {
    if (c.lastCheck) {
      writeSetting(ini, kLastVersionCheckKey, c.lastCheck);
    } else {
      // Writing nullopt removes the key, so the case starts with no check ever recorded.
      platform::writeProfileString(ini, kSettingsSection, kLastVersionCheckKey, std::nullopt);
    }
    EXPECT_EQ(runAutomaticVersionCheck(check(c.site, c.release)), VersionCheckResult::NotDue) << c.what;
  }
  // None of the three cases may show a box.
  EXPECT_TRUE(boxes_.shown.empty());
}

// The button skips the date rules and asks at once, with the question minus the reminder line.
// Declining opens nothing.
TEST_F(VersionCheckTest, TheButtonAsksAtOnceAndSaysWhenNoSiteIsConfigured) {
  calendar_.date = {2027, 1, 5};
  boxes_.answers = {BoxAnswer::No};
  EXPECT_EQ(askForNewVersion(check("https://zet.example", "2027-01-01")), VersionCheckResult::Declined);
  EXPECT_EQ(boxes_.texts(), std::vector<std::string>{
                                "Would you like to check for a newer version of Movra on the Internet?\n\nIf you "
                                "choose to check for a new version, Movra will close to allow the update to install."});
  EXPECT_TRUE(desktop_.opened.empty());

  boxes_.shown.clear();
  // With no site, both the button and openSitePage fail. Each shows the same no-site notice,
  // titled "Notice...".
  EXPECT_EQ(askForNewVersion(check("", "2027-01-01")), VersionCheckResult::Failed);
  EXPECT_FALSE(openSitePage("", helpPage("main"), desktop_, boxes_));
  EXPECT_EQ(boxes_.texts(), (std::vector<std::string>{kNoWebSite, kNoWebSite}));
  EXPECT_EQ(boxes_.shown[0].title, "Notice...");

  // A help topic lands on its own page with a START anchor. The Pelko questions page opens as a
  // fixed page with no anchor.
  EXPECT_TRUE(openSitePage("https://zet.example", helpPage("comp"), desktop_, boxes_));
  EXPECT_TRUE(openSitePage("https://zet.example", kPelkoQuestionsPage, desktop_, boxes_));
  EXPECT_EQ(desktop_.opened, (std::vector<std::string>{"https://zet.example/movrahcomp.htm#START",
                                                     "https://zet.example/plkfaq.htm"}));
}

}  // namespace
}  // namespace frontend
