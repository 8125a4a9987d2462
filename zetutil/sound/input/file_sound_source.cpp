/*
 * Opens sound stored as plain bytes in a file and wraps the open file in FileSoundSource, which
 * reads straight from the file from a start offset. openWaveSound takes format, size and start
 * from the WAV header; openRawSound unpacks the format from one number and takes the size from the
 * file. skipStart moves the start further and rewinds, so later rewinds return to the new start.
 * The handle closes the file when the source, or an opening that returns early, drops it.
 */
#include "zetutil/sound/input/file_sound_source.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "zetutil/core/bit_file.h"
#include "zetutil/sound/input/wave_header.h"

namespace zet {
namespace {

// The buffer size handed to fileOpen.
constexpr std::int32_t kFileBufferBytes = 16384;

struct FileCloser {
  void operator()(ZetFileRecord* file) const { fileClose(file); }
};
using FileHandle = std::unique_ptr<ZetFileRecord, FileCloser>;

class FileSoundSource final : public SoundSource {
 public:
  // The rewind makes the first read begin at the start, not wherever the header read left the
  // file.
  FileSoundSource(FileHandle file, std::uint64_t start) : file_(std::move(file)), start_(start) { rewind(); }

  std::uint32_t read(std::uint8_t* destination, std::uint32_t bytes) override {
    return fileGet(file_.get(), destination, bytes);
  }
  void skipStart(std::uint64_t bytes) override {
    start_ += bytes;
    rewind();
  }
  void rewind() override { fileSetPos(file_.get(), start_); }

 private:
  FileHandle file_;
  std::uint64_t start_;
};

}  // namespace

std::optional<OpenedSound> openWaveSound(const std::string& name) {
  FileHandle file(fileOpen(kFileBufferBytes, name.c_str(), kFileOpenRead));
  if (!file) return std::nullopt;
  const std::optional<WaveData> wave = readWaveHeader(file.get());
  if (!wave) return std::nullopt;
  OpenedSound opened;
  opened.format = wave->format;
  opened.bytes = wave->bytes;
  opened.source = std::make_unique<FileSoundSource>(std::move(file), wave->start);
  return opened;
}

RawOpening openRawSound(const std::string& name, std::uint32_t rawFormat, std::uint64_t skip, OpenedSound& opened) {
  // 22050 << 3 | 3 = 176403 gives 22050 Hz, 16-bit, stereo; bit 2 is ignored.
  const SoundFormat format{rawFormat >> 3, (rawFormat & 2u) ? 16u : 8u, (rawFormat & 1u) ? 2u : 1u};
  FileHandle file(fileOpen(kFileBufferBytes, name.c_str(), kFileOpenRead));
  // Returning here drops the handle, which closes the file.
  if (!file) return RawOpening::NoFile;
  // A rate of 0 would make every duration a division by zero.
  if (format.rate == 0) return RawOpening::Refused;
  const std::uint64_t size = fileSize(file.get());
  // Size 1000 with skip 5000 gives start 999 and one byte; size 0 gives start 0 and no bytes.
  const std::uint64_t start = size == 0 ? 0 : std::min(skip, size - 1);
  opened.format = format;
  opened.bytes = size - start;
  opened.source = std::make_unique<FileSoundSource>(std::move(file), start);
  return RawOpening::Opened;
}

}  // namespace zet
