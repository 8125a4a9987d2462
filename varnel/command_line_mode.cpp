/*
 * Turns the program's arguments into one of three batch actions: listing the profiles read from
 * Profiles.ini, writing the frames of one named profile, or printing the usage text with the
 * folder that holds the settings files. runCommandLineMode picks the action from the first
 * argument. For --create, parseCreate builds a CreateRequest, and only a successful parse reaches
 * createSequence. Each action reads the profiles afresh through loadProfiles; results go to out
 * and failures to err. The exit code is 0 on success, 1 when loading or generation fails, and 2
 * for arguments that are not understood.
 */
#include "varnel/command_line_mode.h"

#include <optional>
#include <ostream>

#include "platform/file.h"
#include "varnel/profile_store.h"
#include "varnel/sequence_generator.h"

namespace varnel {

namespace {

constexpr const char* kUsage =
    "Usage: varnel                  opens the window\n"
    "       varnel --list           lists the profiles\n"
    "       varnel --create PROFILE [--crouch] [--flying] [--alt-torso] [--palette none|ra2|combo]\n"
    "                               [--remap-exact] [--remap-close] [--no-bg]\n"
    "                               writes the output frames of PROFILE, replacing the frames\n"
    "                               of the same names from an earlier run\n"
    "       varnel --help\n";

void describeAppFolder(const VarnelFolders& folders, std::ostream& out) {
  out << "Profiles.ini, Profiles.old and the palette files are kept in \"" << folders.AppFolder << "\":\n"
      << "the folder named by VARNEL_HOME, else the program's folder when files can be made there,\n"
      << "else varnel in the user's settings folder ($XDG_CONFIG_HOME or ~/.config).\n";
}

struct CreateRequest {
  std::string profileName;
  GenerationOptions options;
};

std::optional<CreateRequest> parseCreate(const std::vector<std::string>& arguments, std::ostream& err) {
  // The profile name must be the second argument and must not start with "--", so "--create
  // --crouch" is refused rather than treated as a search for a profile named "--crouch".
  if (arguments.size() < 2 || arguments[1].rfind("--", 0) == 0) {
    err << "varnel: --create needs the name of a profile.\n" << kUsage;
    return std::nullopt;
  }
  CreateRequest request;
  request.profileName = arguments[1];
  // Options may come in any order and may repeat. A repeat sets the same field again, and a later
  // --palette overrides an earlier one.
  for (std::size_t i = 2; i < arguments.size(); ++i) {
    const std::string& option = arguments[i];
    if (option == "--crouch") {
      request.options.canCrouch = true;
    } else if (option == "--flying") {
      request.options.flyingSuit = true;
    } else if (option == "--alt-torso") {
      request.options.altTorso = true;
    } else if (option == "--remap-exact") {
      request.options.remapExact = true;
    } else if (option == "--remap-close") {
      request.options.remapClose = true;
    } else if (option == "--no-bg") {
      request.options.ra2Background = false;
    } else if (option == "--palette" && i + 1 < arguments.size() &&
               (arguments[i + 1] == "none" || arguments[i + 1] == "ra2" || arguments[i + 1] == "combo")) {
      // The pre-increment consumes the value so the loop does not read it as an option; anything
      // other than "ra2" or "combo" here can only be "none".
      const std::string& choice = arguments[++i];
      request.options.palette = choice == "ra2"     ? ConversionPalette::Ra2
                                : choice == "combo" ? ConversionPalette::Combo
                                                    : ConversionPalette::None;
    } else {
      err << "varnel: unknown option \"" << option << "\".\n" << kUsage;
      return std::nullopt;
    }
  }
  return request;
}

int listProfiles(const VarnelFolders& folders, std::ostream& out, std::ostream& err) {
  const StoredProfiles stored = loadProfiles(folders.ProfilesIni);
  // A load failure is reported with its message and gives exit code 1 before anything is printed
  // to out.
  if (!stored.status) {
    err << "varnel: " << stored.status.message() << '\n';
    return 1;
  }
  // When loading succeeds with no profiles, fileExists decides the wording: a missing file prints
  // `No profiles in "…": there is no such file.`, while an existing one ends with just the full
  // stop.
  if (stored.profiles.empty()) {
    out << "No profiles in \"" << folders.ProfilesIni << "\""
        << (platform::fileExists(folders.ProfilesIni.c_str()) ? "" : ": there is no such file") << ".\n";
    return 0;
  }
  out << "Profiles in \"" << folders.ProfilesIni << "\":\n";
  for (const UnitProfile& profile : stored.profiles) out << profile.Name << '\n';
  return 0;
}

int createSequence(const CreateRequest& request, const VarnelFolders& folders, std::ostream& out,
                   std::ostream& err) {
  const StoredProfiles stored = loadProfiles(folders.ProfilesIni);
  if (!stored.status) {
    err << "varnel: " << stored.status.message() << '\n';
    return 1;
  }
  const UnitProfile* profile = nullptr;
  // Names are compared exactly with ==, and the first match wins, so a later profile with the same
  // name is never used.
  for (const UnitProfile& candidate : stored.profiles) {
    if (candidate.Name == request.profileName) {
      // The pointer refers into stored.profiles, which lives until the function returns, so it
      // stays valid through GenerateSequence and the summary.
      profile = &candidate;
      break;
    }
  }
  if (!profile) {
    err << "varnel: there is no profile named \"" << request.profileName << "\" in \"" << folders.ProfilesIni
        << "\".\n";
    return 1;
  }
  const GenerationReport report = GenerateSequence(*profile, request.options, folders);
  // Per-sequence lines and the summary are printed even when report.status failed, so a failed run
  // still shows what was written before the error line. Exactly 1 frame prints "frame", and any
  // other count prints "frames".
  for (const SequenceResult& sequence : report.sequences) {
    out << sequence.name << ": ";
    if (sequence.skipped) {
      out << "skipped, no dead-body source\n";
    } else {
      out << sequence.framesWritten << (sequence.framesWritten == 1 ? " frame\n" : " frames\n");
    }
  }
  out << generationSummary(report, profile->Name) << '\n';
  if (!report.status) {
    err << "varnel: " << report.status.message() << '\n';
    return 1;
  }
  return 0;
}

}  // namespace

// Any argument, even an unknown one, selects this mode; the window opens only when there are no
// arguments.
bool wantsCommandLineMode(const std::vector<std::string>& arguments) { return !arguments.empty(); }

int runCommandLineMode(const std::vector<std::string>& arguments, const VarnelFolders& folders, std::ostream& out,
                       std::ostream& err) {
  // --list and --help count only when they stand alone. With extra arguments they fall through to
  // the usage and exit 2.
  if (arguments.size() == 1 && arguments.front() == "--list") return listProfiles(folders, out, err);
  // A parse failure has already printed its message and the usage, so only the exit code 2
  // remains.
  if (!arguments.empty() && arguments.front() == "--create") {
    const std::optional<CreateRequest> request = parseCreate(arguments, err);
    return request ? createSequence(*request, folders, out, err) : 2;
  }
  if (arguments.size() == 1 && arguments.front() == "--help") {
    out << kUsage;
    describeAppFolder(folders, out);
    return 0;
  }
  // This test keeps "--list extra" and "--help extra" from being called unknown options; they get
  // only the usage.
  if (!arguments.empty() && arguments.front() != "--list" && arguments.front() != "--help") {
    err << "varnel: unknown option \"" << arguments.front() << "\".\n";
  }
  err << kUsage;
  return 2;
}

}  // namespace varnel
