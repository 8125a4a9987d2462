/*
 * IniSections keeps sections in file order in a vector and keys in order within each section. Maps
 * keyed by the upper-cased name store each one's position in its vector, one map for sections and
 * one per section for keys. load replays every entry through write, read goes through find, and
 * text rebuilds the file in stored order.
 */
#include "varnel/ini_sections.h"

#include "platform/profile.h"
#include "platform/profile_document.h"
#include "varnel/standard_functions.h"

namespace varnel {

IniSections IniSections::load(const std::string& file) {
  IniSections sections;
  for (const platform::ProfileSection& section : platform::profileSections(file)) {
    // A section or key repeated in the file keeps its first position but takes the last value
    // read.
    for (const auto& [key, value] : section.entries) sections.write(section.name, key, value);
  }
  return sections;
}

const std::string* IniSections::find(const std::string& section, const std::string& key) const {
  const auto foundSection = sectionByName_.find(toUpperAscii(section));
  if (foundSection == sectionByName_.end()) return nullptr;
  const Section& entries = sections_[foundSection->second];
  const auto foundKey = entries.entryByKey.find(toUpperAscii(key));
  if (foundKey == entries.entryByKey.end()) return nullptr;
  return &entries.entries[foundKey->second].second;
}

std::string IniSections::read(const std::string& section, const std::string& key,
                              const std::string& defaultValue) const {
  const std::string* stored = find(section, key);
  // A missing key and an empty stored value both reach IniValue as an empty string.
  return IniValue(stored ? *stored : std::string(), defaultValue);
}

void IniSections::write(const std::string& section, const std::string& key, const std::string& value) {
  const auto [foundSection, newSection] = sectionByName_.try_emplace(toUpperAscii(section), sections_.size());
  // The spelling of the first write is kept as the section name; later writes that differ only in
  // case reuse that section.
  if (newSection) sections_.push_back(Section{section, {}, {}});
  Section& entries = sections_[foundSection->second];
  const auto [foundKey, newKey] = entries.entryByKey.try_emplace(toUpperAscii(key), entries.entries.size());
  if (newKey) {
    // Likewise, a key keeps the spelling it was first written with.
    entries.entries.emplace_back(key, value);
  } else {
    entries.entries[foundKey->second].second = value;
  }
}

std::optional<std::string> IniSections::text() const {
  platform::ProfileDocument document;
  for (const Section& section : sections_) {
    // A single section that cannot be stored makes the whole text fail.
    if (!document.appendSection(section.name, section.entries)) return std::nullopt;
  }
  return document.text();
}

}  // namespace varnel
