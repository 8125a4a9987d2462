/*
 * Gathers what three separate readers make of one file into a single Json object, and renders that
 * object as aligned text. readFileReport first screens the name with openInputFile. It then tries
 * media input, sound input and the house video reader in turn, and each adds its own fields only
 * when it opens the file. reportText reads back the same keys, so a key renamed on one side must
 * be renamed on the other.
 */
#include "tools/zetinfo/file_report.h"

#include <cinttypes>
#include <cstdio>
#include <filesystem>
#include <memory>

#include "tools/common/input_file.h"
#include "tools/common/input_handles.h"
#include "tools/common/movra_info.h"
#include "tools/common/record_json.h"
#include "zetutil.h"

namespace zet::info {
namespace {

// The open errors are not shown: a file that one input does not read is
// usually read by another, and the report says which read it.
std::uint8_t ZET_CALL quiet(const char*, std::uint32_t) { return 0; }

// Closes the reader whether readFileReport returns the report or nothing.
struct ReaderCloser {
  void operator()(zet::MovraReader* reader) const { zet::MovraReaderClose(reader); }
};

// The whole file as media input opens it without switches: 32-bit pictures
// at the source's own size and rate.
zet::tool::PictureInput openPictures(const std::string& name) {
  // Every numeric option is zero, the switch string is empty and quiet swallows the errors, so a
  // failure shows only as the returned input testing false.
  return zet::tool::PictureInput(GFileOpen(name.c_str(), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                                       0, 0, 0, "", nullptr, quiet));
}

// The source's own format: a zero rate, bits and channel count keep it.
zet::tool::SoundInput openSound(const std::string& name) {
  return zet::tool::SoundInput(SFileOpen(name.c_str(), 0, 0, 0, 0, 0, 0, 0, 0, 0, quiet));
}

// snprintf cuts longer lines at 511 characters.
std::string format(const char* pattern, auto... values) {
  char line[512];
  std::snprintf(line, sizeof line, pattern, values...);
  return line;
}

// One line of a section: the label in a column of its own, then the value.
std::string field(const char* label, const std::string& value) { return format("  %-16s", label) + value + "\n"; }

// Both read a report key as an unsigned number; the key must be present.
std::uint32_t number(const Json& json, const char* key) { return json[key].get<std::uint32_t>(); }
std::uint64_t bigNumber(const Json& json, const char* key) { return json[key].get<std::uint64_t>(); }
const char* yesNo(bool value) { return value ? "yes" : "no"; }
const char* plural(std::uint32_t count) { return count == 1 ? "" : "s"; }

// Zero when there is nothing to divide by (a still has no rate).
double quotient(std::uint64_t count, double divisor) { return divisor > 0 ? static_cast<double>(count) / divisor : 0.0; }

void addPictureLines(std::string& text, const Json& report) {
  // A missing type_name is taken to mean media input read nothing.
  if (!report.contains("type_name")) {
    text += "Pictures: none that media input reads\n";
    return;
  }
  const std::uint32_t rateNum = number(report, "rate_num");
  const std::uint32_t rateDen = number(report, "rate_den");
  const std::uint32_t frames = number(report, "frames");
  const std::uint64_t fileSize = bigNumber(report, "file_size");
  // Seconds are frames times rate_den over rate_num, widened to 64 bits first. 300 frames at
  // 30000/1001 give 300 * 1001 / 30000 = 10.01 s, and a zero rate_num gives 0.
  const double duration = quotient(std::uint64_t{frames} * rateDen, rateNum);
  text += "Pictures (media input)\n";
  text += field("Type:", report["type_name"].get<std::string>());
  text += field("Size:", format("%u x %u", number(report, "width"), number(report, "height")));
  text += field("Frames:", std::to_string(frames));
  text += field("Rate:", format("%u/%u = %.3f frames per second", rateNum, rateDen, quotient(rateNum, rateDen)));
  text += field("Duration:", format("%.3f s", duration));
  text += field("Bits:", std::to_string(number(report, "bits")));
  text += field("Alpha:", yesNo(number(report, "has_alpha")));
  text += field("Sound:", yesNo(number(report, "has_sound")));
  text += field("File size:", std::to_string(fileSize) + " bytes");
  // With no duration the data rate line is left out instead of dividing by zero.
  if (duration > 0) text += field("Data rate:", format("%.0f bytes per second", quotient(fileSize, duration)));
}

void addSoundLines(std::string& text, const Json& sound) {
  // readFileReport stores null here when sound input opened nothing.
  if (sound.is_null()) {
    text += "Sound: none that sound input reads\n";
    return;
  }
  const std::uint32_t rate = number(sound, "rate");
  const std::uint32_t bits = number(sound, "bits");
  const std::uint32_t channels = number(sound, "channels");
  const std::uint64_t bytes = bigNumber(sound, "bytes");
  text += "Sound (sound input)\n";
  text += field("Format:", format("%u Hz, %u bits, %u channel%s", rate, bits, channels, plural(channels)));
  // Seconds are bytes over rate * channels * bytes per sample. 1764000 bytes of 44100 Hz 16-bit
  // stereo give 1764000 / 176400 = 10.000 s. Fewer than 8 bits makes the divisor 0 and the length
  // 0.
  text += field("Length:", format("%" PRIu64 " bytes, %.3f s", bytes,
                                  quotient(bytes, static_cast<double>(rate) * channels * (bits / 8))));
}

void addMovraLines(std::string& text, const Json& movra) {
  // Reached only when movra exists; header, index and tracks are all read without checks.
  const Json& header = movra["header"];
  const Json& index = movra["index"];
  text += "House video\n";
  text += field("Header:", format("%s, %u x %u, %u frames", header["magic"].get<std::string>().c_str(),
                                  number(header, "width"), number(header, "height"), number(header, "frames")));
  text += field("Frame rate:", format("%u/%u", number(header, "rate_num"), number(header, "rate_div")));
  // The flags are printed as raw 8-digit hex and not decoded.
  text += field("Video flags:", format("0x%08X", number(header, "video_flags")));
  text += field("Tracks:", std::to_string(movra["tracks"].size()));
  // Each track gets an indented line under the Tracks count.
  for (const Json& track : movra["tracks"]) {
    const std::uint32_t channels = number(track, "channels");
    text += format("    id %u: %u Hz, %u bits, %u channel%s, %s coding\n", number(track, "id"),
                   number(track, "sample_rate"), number(track, "bits"), channels, plural(channels),
                   track["codec"].get<std::string>().c_str());
  }
  text += field("Key frames:", std::to_string(number(index, "key_frames")));
  text += field("Largest packet:", std::to_string(number(index, "largest_packet")) + " bytes");
  text += field("Busiest second:", std::to_string(number(index, "peak_second_bytes")) + " bytes");
}

}  // namespace

std::optional<Json> readFileReport(const std::string& name) {
  // A missing file, a folder or a FIFO is refused before any input opens it
  // (a FIFO would block the open).
  std::string refusal;
  // The refusal text goes unused; a refused name gives the same empty result as a file nothing
  // reads.
  if (!zet::tool::openInputFile(name, refusal)) return std::nullopt;
  Json report = Json::object();
  const auto pictures = openPictures(name);
  if (pictures) zet::tool::addRecordFields(report, *pictures);
  std::error_code error;
  // The error_code overload does not throw, and on failure size becomes null, so the key is always
  // present.
  report["size"] = std::filesystem::file_size(name, error);
  if (error) report["size"] = nullptr;
  const auto sound = openSound(name);
  if (sound) {
    // The keys match the ones addSoundLines reads.
    report["sound"] = {{"rate", sound->rate}, {"bits", sound->bits}, {"channels", sound->channels},
                       {"bytes", sound->length}};
  } else {
    report["sound"] = nullptr;
  }
  const std::unique_ptr<zet::MovraReader, ReaderCloser> reader(
      zet::MovraReaderOpen(name.c_str(), zet::tool::kMovraInfoOpenFlags));
  if (reader) report["movra"] = zet::tool::movraInfo(*reader, name);
  // A size alone is no report: at least one of the three readers must have opened the file.
  if (!pictures && !sound && !reader) return std::nullopt;
  return report;
}

std::string reportText(const std::string& name, const Json& report) {
  std::string text = "File: " + name + "\n";
  // A null size, left by a failed file_size, drops this line.
  if (report["size"].is_number()) text += "Size: " + std::to_string(bigNumber(report, "size")) + " bytes\n";
  text += "\n";
  addPictureLines(text, report);
  text += "\n";
  addSoundLines(text, report["sound"]);
  // The house video section appears only when the reader opened the file.
  if (report.contains("movra")) {
    text += "\n";
    addMovraLines(text, report["movra"]);
  }
  return text;
}

}  // namespace zet::info
