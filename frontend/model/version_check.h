// The version check: once a week at most, and only for a release more than
// two months old, the program offers to open the version page on the
// maker's site; so do the Help and FAQ buttons for their pages. Without a
// site address none of this runs.
#pragma once

#include <string>

#include "frontend/model/services.h"

namespace frontend {

inline constexpr const char* kNoWebSite = "No web site is configured for Zet Video Tools.";
inline constexpr const char* kLastVersionCheckKey = "LastVersionCheckDate";

// "%04i-%02i-%02i"; the dates below compare as text.
std::string formatDate(const Date& date);
// Month - 2, or month + 10 of the previous year in January and February;
// the day stays, so the text may name a day the month does not have.
std::string twoMonthsBack(const Date& date);
// Day - 7 above the 7th, else day + 23 of the previous month.
std::string weekBack(const Date& date);

struct VersionCheck {
  std::string siteAddress;
  std::string version;
  std::string releaseDate;
  std::string iniFile;  // where LastVersionCheckDate lives
  const Calendar& calendar;
  MessageBoxes& boxes;
  Desktop& desktop;
};

enum class VersionCheckResult {
  NotDue,      // no question asked
  Declined,
  PageOpened,  // the main window closes now, so that an update can install
  Failed,      // no site configured, or the page did not open (said so)
};

// When the main window is first shown.
VersionCheckResult runAutomaticVersionCheck(const VersionCheck& check);
// The "New ve&rsion?" button.
VersionCheckResult askForNewVersion(const VersionCheck& check);

// "<site>/<page>" through the desktop; without a site, kNoWebSite.
bool openSitePage(const std::string& siteAddress, const std::string& page, Desktop& desktop, MessageBoxes& boxes);
// The page names of the Help and FAQ buttons.
std::string helpPage(const std::string& topicCode);
inline constexpr const char* kMovraQuestionsPage = "movrafaq.htm";
inline constexpr const char* kPelkoQuestionsPage = "plkfaq.htm";

}  // namespace frontend
