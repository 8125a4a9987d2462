// The hint text of the compressor: entries of per-range settings, read
// with the same readers and meanings as the switches they stand for.
#include <charconv>
#include <string_view>

#include "tools/common/switch_line.h"
#include "tools/movra/movra_plan.h"
#include "zetutil.h"

namespace movra::compressor {
namespace {

// Start, end, rate, peak, key, then the six filter fields.
constexpr std::size_t kFields = 11;

// Text that is blank throughout gives an empty string.
std::string trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return {};
  return std::string(text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1));
}

// Each separator character ends a part, so "a;;b" gives "a", "", "b", and a trailing separator
// adds an empty last part.
std::vector<std::string> split(const std::string& text, std::string_view separators) {
  std::vector<std::string> parts;
  std::size_t begin = 0;
  for (std::size_t at = 0; at <= text.size(); ++at) {
    if (at == text.size() || separators.find(text[at]) != std::string_view::npos) {
      parts.push_back(trimmed(std::string_view(text).substr(begin, at - begin)));
      begin = at + 1;
    }
  }
  return parts;
}

// The whole field must be a number; an empty field or trailing text gives nullopt.
std::optional<std::int64_t> wholeNumber(const std::string& field) {
  std::int64_t value = 0;
  const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value);
  if (error != std::errc() || end != field.data() + field.size()) return std::nullopt;
  return value;
}

// The filter fields (contrast, smoothing, black clamp, brightness, gamma,
// de-noise) read by media input's own reader as the switches would be;
// false when a field is not a value.
bool readFilters(const std::vector<std::string>& fields, Filters& filters) {
  // The letter for field 5+i, so the filled fields become switches such as " /{20 /:5".
  static constexpr char kLetters[] = {'{', ':', '}', '[', ']', '~'};
  std::string line;
  for (std::size_t i = 0; i < 6; ++i) {
    const std::string& field = fields[5 + i];
    if (!field.empty()) line += std::string(" /") + kLetters[i] + field;
  }
  zet::tool::SwitchLine text(line);
  Filters read = filters;
  // Only given fields get a target pointer, so the reader cannot change the others.
  auto given = [&](std::size_t i) { return !fields[5 + i].empty(); };
  GFileCommandLine(text.data(), nullptr, nullptr, nullptr, nullptr, nullptr, given(5) ? &read.denoise : nullptr,
                   given(1) ? &read.smoothing : nullptr, given(0) ? &read.contrast : nullptr,
                   given(3) ? &read.brightness : nullptr, given(4) ? &read.gamma : nullptr,
                   given(2) ? &read.blackClamp : nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                   nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  if (!text.rest().empty()) return false;
  // The caller's filters change only when every field was read.
  filters = read;
  return true;
}

std::optional<Hint> readEntry(const std::string& entry, const Plan& plan) {
  std::vector<std::string> fields = split(entry, ",");
  // More than eleven fields are refused; fewer are padded with empty ones.
  if (fields.size() > kFields) return std::nullopt;
  fields.resize(kFields);
  Hint hint;
  const std::optional<std::int64_t> start = wholeNumber(fields[0]);
  // Output frames count from 1.
  if (!start || *start < 1 || *start > UINT32_MAX) return std::nullopt;
  hint.start = static_cast<std::uint32_t>(*start);
  // Without an end, the entry covers its start frame alone.
  hint.end = hint.start;
  if (!fields[1].empty()) {
    const std::optional<std::int64_t> end = wholeNumber(fields[1]);
    if (!end || *end < *start || *end > UINT32_MAX) return std::nullopt;
    hint.end = static_cast<std::uint32_t>(*end);
  }
  if (!fields[2].empty()) {
    const std::optional<std::int64_t> rate = wholeNumber(fields[2]);
    if (!rate || *rate < 1 || *rate > INT32_MAX) return std::nullopt;
    hint.rate = DataRate{static_cast<std::uint32_t>(*rate)};
  }
  if (!fields[3].empty()) {
    // Read by the switch reader under the /m prefix, so the peak takes the same forms as the
    // switch.
    zet::tool::SwitchLine line("/m" + fields[3]);
    Peak peak;
    GetSwitchFractional(line.data(), 'M', &peak.numerator, &peak.denominator, 0, 0);
    if (!line.rest().empty() || peak.numerator <= 0 || peak.denominator <= 0) {
      return std::nullopt;
    }
    hint.peak = peak;
  }
  if (!fields[4].empty()) {
    const std::optional<std::int64_t> key = wholeNumber(fields[4]);
    if (!key) return std::nullopt;
    // Any non-zero number requests a key frame.
    hint.key = *key != 0;
  }
  // Filter fields left empty keep the switches' values.
  hint.filters = plan.filters;
  if (!readFilters(fields, hint.filters)) return std::nullopt;
  return hint;
}

}  // namespace

std::variant<std::vector<Hint>, std::string> readHints(const std::string& text, const Plan& plan) {
  std::vector<Hint> hints;
  // Line breaks and ';' both end an entry, and blank entries are skipped; the first malformed
  // entry stops the whole read.
  for (const std::string& entry : split(text, ";\n")) {
    if (entry.empty()) continue;
    std::optional<Hint> hint = readEntry(entry, plan);
    if (!hint) return "the hint entry \"" + entry + "\" is malformed (start, end, rate, peak, key, contrast, "
                      "smoothing, black clamp, brightness, gamma, de-noise)";
    hints.push_back(*hint);
  }
  return hints;
}

}  // namespace movra::compressor
