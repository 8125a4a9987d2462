// A whole profile file held in memory, its sections and keys found by name
// without regard to case as IniRead and IniWrite find them. Reading or
// writing thousands of profiles then costs one pass over the file, where
// each IniRead or IniWrite goes through the whole file once.
#pragma once

#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace varnel {

class IniSections {
 public:
  IniSections() = default;
  // The file as IniRead sees it: an unreadable file has no sections.
  static IniSections load(const std::string& file);

  // As IniRead gives it.
  std::string read(const std::string& section, const std::string& key, const std::string& defaultValue) const;
  // As IniWrite stores it: a new section goes to the end, a new key to the
  // end of its section, and a key written again keeps its place.
  void write(const std::string& section, const std::string& key, const std::string& value);

  // The file's text, or nothing when a name or value cannot be stored in one.
  std::optional<std::string> text() const;

 private:
  struct Section {
    std::string name;
    std::vector<std::pair<std::string, std::string>> entries;
    std::unordered_map<std::string, std::size_t> entryByKey;
  };
  const std::string* find(const std::string& section, const std::string& key) const;

  std::vector<Section> sections_;
  std::unordered_map<std::string, std::size_t> sectionByName_;
};

}  // namespace varnel
