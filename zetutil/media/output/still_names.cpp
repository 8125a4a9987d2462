/*
 * Builds the numbered names of a still-picture output. The name is split into stem and extension,
 * the frame count sets a fixed digit width, and fileName puts the zero-padded number between them.
 * The same parts give the printf-style pattern kept for callers. Also holds the two string helpers
 * the output code shares.
 */
#include "zetutil/media/output/still_names.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "zetutil/media/output/output_kind.h"

namespace zet::output {
namespace {

constexpr std::size_t kNameField = 128;

int digitsFor(std::uint32_t frames) {
  // Counts of 0 and 1 give no digits, so a single picture keeps the plain name; every count above
  // 9999 gets 5 digits.
  if (frames <= 1) return 0;
  if (frames <= 9) return 1;
  if (frames <= 99) return 2;
  if (frames <= 999) return 3;
  if (frames <= 9999) return 4;
  return 5;
}

bool equalIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
         });
}

std::string doublePercents(std::string_view text) {
  std::string out;
  for (const char c : text) {
    out += c;
    if (c == '%') out += '%';
  }
  return out;
}

}  // namespace

std::optional<StillNames> StillNames::forOutput(std::string_view name, std::uint32_t frames) {
  const std::string_view extension = extensionOf(name);
  // The name is cut at the dot that starts its extension, so "a.b.png"
  // keeps "a.b" and numbers go before ".png".
  std::size_t cut = name.size();
  if (!extension.empty() && equalIgnoringCase(name.substr(name.size() - extension.size()), extension)) {
    cut = name.size() - extension.size() - 1;
  }
  StillNames names;
  // "dir/a.b.PNG" splits into "dir/a.b" and ".PNG"; a name without an extension keeps all of it as
  // the stem.
  names.stem_ = name.substr(0, cut);
  names.suffix_ = name.substr(cut);
  names.digits_ = digitsFor(frames);
  names.pattern_ = doublePercents(names.stem_);
  if (names.digits_ > 0) names.pattern_ += "%0" + std::to_string(names.digits_) + "i";
  names.pattern_ += doublePercents(names.suffix_);
  const std::size_t longest = names.stem_.size() + static_cast<std::size_t>(names.digits_) + names.suffix_.size();
  // Both the pattern, lengthened by the doubled percents and the format, and the longest file name
  // must fit in 128 bytes with the NUL.
  if (names.pattern_.size() >= kNameField || longest >= kNameField) return std::nullopt;
  return names;
}

std::string StillNames::fileName(std::uint32_t number) const {
  if (digits_ == 0) return stem_ + suffix_;
  std::string digits = std::to_string(number);
  // Numbers wider than the digit count are kept whole, not cut.
  if (digits.size() < static_cast<std::size_t>(digits_)) digits.insert(0, digits_ - digits.size(), '0');
  return stem_ + digits + suffix_;
}

std::string_view withoutFolder(std::string_view name) {
  const std::size_t slash = name.find_last_of("/\\");
  return slash == std::string_view::npos ? name : name.substr(slash + 1);
}

void copyBounded(char* field, std::size_t size, std::string_view text) {
  // size must be at least 1, since size - 1 is the room left for text before the NUL.
  const std::size_t length = std::min(text.size(), size - 1);
  std::memcpy(field, text.data(), length);
  field[length] = '\0';
}

}  // namespace zet::output
