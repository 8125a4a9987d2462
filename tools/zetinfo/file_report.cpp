#include "tools/zetinfo/file_report.h"

#include <cinttypes>
#include <cstdio>
#include <filesystem>
#include <memory>

#include "tools/common/input_file.h"
#include "tools/common/movra_info.h"
#include "tools/common/record_json.h"
#include "zetutil.h"

namespace zet::info {
namespace {

// The open errors are not shown: a file that one input does not read is
// usually read by another, and the report says which read it.
std::uint8_t ZET_CALL quiet(const char*, std::uint32_t) { return 0; }

struct GFileCloser {
  void operator()(GFile* file) const { GFileClose(file); }
};
struct SFileCloser {
  void operator()(SFile* file) const { SFileClose(file); }
};
struct ReaderCloser {
  void operator()(zet::MovraReader* reader) const { zet::MovraReaderClose(reader); }
};

// The whole file as media input opens it without switches: 32-bit pictures
// at the source's own size and rate.
std::unique_ptr<GFile, GFileCloser> openPictures(const std::string& name) {
  return std::unique_ptr<GFile, GFileCloser>(GFileOpen(name.c_str(), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                                       0, 0, 0, "", nullptr, quiet));
}

// The source's own format: a zero rate, bits and channel count keep it.
std::unique_ptr<SFile, SFileCloser> openSound(const std::string& name) {
  return std::unique_ptr<SFile, SFileCloser>(SFileOpen(name.c_str(), 0, 0, 0, 0, 0, 0, 0, 0, 0, quiet));
}

std::string format(const char* pattern, auto... values) {
  char line[512];
  std::snprintf(line, sizeof line, pattern, values...);
  return line;
}

// Zero when there is nothing to divide by (a still has no rate).
double quotient(std::uint64_t count, double divisor) { return divisor > 0 ? static_cast<double>(count) / divisor : 0.0; }

void addPictureLines(std::string& text, const Json& report) {
  if (!report.contains("type_name")) {
    text += "Pictures: none that media input reads\n";
    return;
  }
  const auto rateNum = report["rate_num"].get<std::uint32_t>();
  const auto rateDen = report["rate_den"].get<std::uint32_t>();
  const auto frames = report["frames"].get<std::uint32_t>();
  const double duration = rateNum ? quotient(std::uint64_t{frames} * rateDen, rateNum) : 0.0;
  text += "Pictures (media input)\n";
  text += format("  Type:       %s\n", report["type_name"].get<std::string>().c_str());
  text += format("  Size:       %u x %u\n", report["width"].get<std::uint32_t>(), report["height"].get<std::uint32_t>());
  text += format("  Frames:     %u\n", frames);
  text += format("  Rate:       %u/%u = %.3f frames per second\n", rateNum, rateDen,
                 rateDen ? static_cast<double>(rateNum) / rateDen : 0.0);
  text += format("  Duration:   %.3f s\n", duration);
  text += format("  Bits:       %u\n", report["bits"].get<std::uint32_t>());
  text += format("  Alpha:      %s\n", report["has_alpha"].get<std::uint32_t>() ? "yes" : "no");
  text += format("  Sound:      %s\n", report["has_sound"].get<std::uint32_t>() ? "yes" : "no");
  text += format("  File size:  %" PRIu64 " bytes\n", report["file_size"].get<std::uint64_t>());
  if (duration > 0) {
    text += format("  Data rate:  %.0f bytes per second\n", quotient(report["file_size"].get<std::uint64_t>(), duration));
  }
}

void addSoundLines(std::string& text, const Json& sound) {
  if (sound.is_null()) {
    text += "Sound: none that sound input reads\n";
    return;
  }
  const auto rate = sound["rate"].get<std::uint32_t>();
  const auto bits = sound["bits"].get<std::uint32_t>();
  const auto channels = sound["channels"].get<std::uint32_t>();
  const auto bytes = sound["bytes"].get<std::uint64_t>();
  text += "Sound (sound input)\n";
  text += format("  Format:     %u Hz, %u bits, %u channel%s\n", rate, bits, channels, channels == 1 ? "" : "s");
  text += format("  Length:     %" PRIu64 " bytes, %.3f s\n", bytes,
                 quotient(bytes, static_cast<double>(rate) * channels * (bits / 8)));
}

void addMovraLines(std::string& text, const Json& movra) {
  const Json& header = movra["header"];
  const Json& index = movra["index"];
  text += "House video\n";
  text += format("  Header:     %s, %u x %u, %u frames, %u/%u frames per second, video flags 0x%08X\n",
                 header["magic"].get<std::string>().c_str(), header["width"].get<std::uint32_t>(),
                 header["height"].get<std::uint32_t>(), header["frames"].get<std::uint32_t>(),
                 header["rate_num"].get<std::uint32_t>(), header["rate_div"].get<std::uint32_t>(),
                 header["video_flags"].get<std::uint32_t>());
  text += format("  Tracks:     %zu\n", movra["tracks"].size());
  for (const Json& track : movra["tracks"]) {
    text += format("    id %u: %u Hz, %u bits, %u channel%s, %s coding\n", track["id"].get<std::uint32_t>(),
                   track["sample_rate"].get<std::uint32_t>(), track["bits"].get<std::uint32_t>(),
                   track["channels"].get<std::uint32_t>(), track["channels"].get<std::uint32_t>() == 1 ? "" : "s",
                   track["codec"].get<std::string>().c_str());
  }
  text += format("  Key frames: %u\n", index["key_frames"].get<std::uint32_t>());
  text += format("  Largest packet: %u bytes\n", index["largest_packet"].get<std::uint32_t>());
  text += format("  Busiest second: %u bytes\n", index["peak_second_bytes"].get<std::uint32_t>());
}

}  // namespace

std::optional<Json> readFileReport(const std::string& name) {
  // A missing file, a folder or a FIFO is refused before any input opens it
  // (a FIFO would block the open).
  std::string refusal;
  if (!zet::tool::openInputFile(name, refusal)) return std::nullopt;
  Json report = Json::object();
  const auto pictures = openPictures(name);
  if (pictures) zet::tool::addRecordFields(report, *pictures);
  std::error_code error;
  report["size"] = std::filesystem::file_size(name, error);
  if (error) report["size"] = nullptr;
  const auto sound = openSound(name);
  if (sound) {
    report["sound"] = {{"rate", sound->rate}, {"bits", sound->bits}, {"channels", sound->channels},
                       {"bytes", sound->length}};
  } else {
    report["sound"] = nullptr;
  }
  const std::unique_ptr<zet::MovraReader, ReaderCloser> reader(
      zet::MovraReaderOpen(name.c_str(), zet::tool::kMovraInfoOpenFlags));
  if (reader) report["movra"] = zet::tool::movraInfo(*reader, name);
  if (!pictures && !sound && !reader) return std::nullopt;
  return report;
}

std::string reportText(const std::string& name, const Json& report) {
  std::string text = "File:       " + name + "\n";
  if (report["size"].is_number()) text += format("Size:       %" PRIu64 " bytes\n", report["size"].get<std::uint64_t>());
  text += "\n";
  addPictureLines(text, report);
  text += "\n";
  addSoundLines(text, report["sound"]);
  if (report.contains("movra")) {
    text += "\n";
    addMovraLines(text, report["movra"]);
  }
  return text;
}

}  // namespace zet::info
