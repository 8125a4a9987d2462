/*
 * Works out where the program keeps its files: resources and Null.bmp beside the executable, and
 * the profile files in an application folder.
 */
#include "varnel/varnel_folders.h"

#include <cstdlib>

#include "platform/app_folders.h"
#include "platform/file.h"
#include "varnel/standard_functions.h"

namespace varnel {

VarnelFolders foldersFor(const std::string& appFolder, const std::string& programFolder) {
  VarnelFolders folders;
  folders.AppFolder = appFolder;
  folders.ResourcesFolder = BuildPath(programFolder, "Resources");
  folders.ProfilesIni = BuildPath(appFolder, "Profiles.ini");
  folders.ProfilesOld = BuildPath(appFolder, "Profiles.old");
  folders.NullBitmapPath = BuildPath(programFolder, "Null.bmp");
  return folders;
}

namespace {

std::string appFolder(const std::string& programFolder) {
  // A non-empty VARNEL_HOME wins. Otherwise the program folder is used when files can be created
  // there, and failing that, a "varnel" folder under the user configuration folder.
  if (const char* home = std::getenv("VARNEL_HOME"); home && *home) return home;
  if (platform::canCreateFilesIn(programFolder.c_str())) return programFolder;
  return BuildPath(platform::userConfigFolder(), "varnel");
}

}  // namespace

VarnelFolders installedFolders() {
  const std::string programFolder = platform::executableFolder();
  return foldersFor(appFolder(programFolder), programFolder);
}

}  // namespace varnel
