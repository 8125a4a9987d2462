// The version-check prompt and the site's pages.
#include "frontend/model/version_check.h"

#include <cstdio>

#include "frontend/model/settings.h"
#include "platform/clock.h"

namespace frontend {
namespace {

constexpr const char* kVersionCheckTitle = "New version check...";
constexpr const char* kVersionQuestion =
    "Would you like to check for a newer version of Movra on the Internet?\n\nIf you choose to check for a new "
    "version, Movra will close to allow the update to install.";
// Used only by the automatic check, put in front of kVersionQuestion.
constexpr const char* kOverdueQuestion = "It's been a while since you checked for a more recent Movra version.\n\n";
// Time for the desktop to take the address before the program ends.
constexpr std::uint32_t kBeforeClosingMilliseconds = 250;

// Asks first. A "No" gives Declined. A page that fails to open gives Failed, and openSitePage has
// already shown why. Only after the page opens is today stored as the last check. The page is
// scripts/movraver.asp with the version as its query.
VersionCheckResult askAndOpen(const VersionCheck& check, const std::string& question) {
  if (!check.boxes.askYesNo(question, kVersionCheckTitle)) return VersionCheckResult::Declined;
  if (!openSitePage(check.siteAddress, "scripts/movraver.asp?ver=" + check.version, check.desktop, check.boxes)) {
    return VersionCheckResult::Failed;
  }
  platform::sleepMilliseconds(kBeforeClosingMilliseconds);
  writeSetting(check.iniFile, kLastVersionCheckKey, formatDate(check.calendar.today()));
  return VersionCheckResult::PageOpened;
}

}  // namespace

// The fields are zero-padded to four, two and two digits, so plain text comparison of two such
// strings orders them by date.
std::string formatDate(const Date& date) {
  char text[32];
  std::snprintf(text, sizeof text, "%04i-%02i-%02i", date.year, date.month, date.day);
  return text;
}

// In month 2 this gives month 12 of the year before, and in month 1 month 11. The result is only
// compared as text, so a day the month lacks does no harm.
std::string twoMonthsBack(const Date& date) {
  if (date.month > 2) return formatDate({date.year, date.month - 2, date.day});
  return formatDate({date.year - 1, date.month + 10, date.day});
}

// The step back treats each month as 30 days. Day 10 becomes day 3, and day 5 becomes day 28 of
// the month before. In month 1 it moves to month 12 of the year before.
std::string weekBack(const Date& date) {
  if (date.day > 7) return formatDate({date.year, date.month, date.day - 7});
  if (date.month > 1) return formatDate({date.year, date.month - 1, date.day + 23});
  return formatDate({date.year - 1, 12, date.day + 23});
}

VersionCheckResult runAutomaticVersionCheck(const VersionCheck& check) {
  // Without a site every week would bring a question about a page that
  // does not exist.
  if (check.siteAddress.empty()) return VersionCheckResult::NotDue;
  const Date today = check.calendar.today();
  // The release date must be in formatDate's form for this text comparison. A release less than
  // two months old asks nothing.
  if (!(check.releaseDate < twoMonthsBack(today))) return VersionCheckResult::NotDue;
  // The release date is the default, so before any check is stored the week counts from the
  // release.
  const std::string lastCheck = readSetting(check.iniFile, kLastVersionCheckKey, check.releaseDate);
  if (!(lastCheck < weekBack(today))) return VersionCheckResult::NotDue;
  // Today is stored before the question is asked, so a "No" or a failed page also waits another
  // week.
  writeSetting(check.iniFile, kLastVersionCheckKey, formatDate(today));
  return askAndOpen(check, std::string(kOverdueQuestion) + kVersionQuestion);
}

// The button skips the age and week limits. It needs only a site address.
VersionCheckResult askForNewVersion(const VersionCheck& check) {
  if (check.siteAddress.empty()) {
    check.boxes.notice(kNoWebSite);
    return VersionCheckResult::Failed;
  }
  return askAndOpen(check, kVersionQuestion);
}

bool openSitePage(const std::string& siteAddress, const std::string& page, Desktop& desktop, MessageBoxes& boxes) {
  if (siteAddress.empty()) {
    boxes.notice(kNoWebSite);
    return false;
  }
  const std::string address = siteAddress + '/' + page;
  std::string error;
  if (desktop.open(address, error)) return true;
  // The desktop's error is the box's detail, behind the failing address.
  boxes.notice("Couldn't open " + address + ".", error);
  return false;
}

// The topic code goes between the prefix and ".htm", and the page opens at its START anchor.
std::string helpPage(const std::string& topicCode) { return "movrah" + topicCode + ".htm#START"; }

}  // namespace frontend
