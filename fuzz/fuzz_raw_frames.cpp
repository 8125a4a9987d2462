// Raw frame dumps of any shape: open, read every frame, rewind, read one.
// The reader opens files by name, so each input is written to a file first.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "fuzz/fuzz_input_file.h"
#include "zetutil/media/input/raw_frames.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string name = zet::fuzzing::fuzzInputFile(data, size);
  if (name.empty()) return 0;
  const std::unique_ptr<zet::RawFrameReader> reader = zet::RawFrameReader::open(name.c_str());
  if (!reader) return 0;
  // Exactly the size the reader may write, so that a write past it is found.
  std::vector<std::uint8_t> frame(reader->rowStride() * reader->height());
  std::uint32_t read = 0;
  while (reader->readNextFrame(frame)) ++read;
  if (read != reader->frames()) __builtin_trap();
  reader->rewind();
  reader->readNextFrame(frame);
  return 0;
}
