/*
 * Checks a proposed profile name against what the profile file can store, and returns the first
 * problem as a sentence or an empty string when the name is allowed.
 */
#include "varnel/profile_names.h"

#include <algorithm>

#include "varnel/standard_functions.h"

namespace varnel {

std::string profileNameProblem(const std::string& name) {
  if (name.empty()) return "a profile needs a name";
  if (isBlank(name.front()) || isBlank(name.back())) return "it begins or ends with a blank";
  // Inside the name a plain space is allowed; any other blank character is reported.
  if (std::any_of(name.begin(), name.end(), [](char c) { return c != ' ' && isBlank(c); })) {
    return "it contains a control character";
  }
  for (char c : std::string_view("]=;")) {
    if (name.find(c) != std::string::npos) return std::string("it contains \"") + c + "\"";
  }
  // The profile file reader drops one pair of enclosing quotes from values.
  if (name.size() >= 2 && name.front() == '"' && name.back() == '"') return "it is enclosed in quotes";
  if (equalsIgnoringCase(name, "General") || equalsIgnoringCase(name, "Profiles")) {
    return "that name is kept for the program's own settings";
  }
  return {};
}

}  // namespace varnel
