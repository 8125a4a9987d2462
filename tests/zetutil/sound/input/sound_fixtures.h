// Sound files built in code for the sound input tests, and a reader that
// drains a sound record.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "zetutil.h"

namespace zet::testing {

inline void putLittleEndian(std::string& out, std::uint32_t value, unsigned bytes) {
  for (unsigned i = 0; i < bytes; ++i) out += static_cast<char>(value >> (8 * i) & 0xFF);
}

// One RIFF chunk, padded to an even size unless `padded` is false.
inline std::string riffChunk(const std::string& id, const std::string& payload, bool padded = true) {
  std::string chunk = id;
  putLittleEndian(chunk, static_cast<std::uint32_t>(payload.size()), 4);
  chunk += payload;
  if (padded && payload.size() % 2 != 0) chunk += '\0';
  return chunk;
}

// A "fmt " payload; `extra` bytes follow the 16 of the fields.
inline std::string formatPayload(std::uint32_t tag, std::uint32_t channels, std::uint32_t rate, std::uint32_t bits,
                                 std::size_t extra = 0) {
  std::string fields;
  putLittleEndian(fields, tag, 2);
  putLittleEndian(fields, channels, 2);
  putLittleEndian(fields, rate, 4);
  putLittleEndian(fields, rate * channels * bits / 8, 4);
  putLittleEndian(fields, channels * bits / 8, 2);
  putLittleEndian(fields, bits, 2);
  return fields + std::string(extra, '\0');
}

// "RIFF", the size (`riffSize`, or the true one when 0), "WAVE" and the chunks.
inline std::string waveFile(const std::string& chunks, std::uint32_t riffSize = 0) {
  std::string file = "RIFF";
  putLittleEndian(file, riffSize != 0 ? riffSize : static_cast<std::uint32_t>(chunks.size() + 4), 4);
  return file + "WAVE" + chunks;
}

inline std::string plainWave(std::uint32_t rate, std::uint32_t channels, std::uint32_t bits, const std::string& data) {
  return waveFile(riffChunk("fmt ", formatPayload(1, channels, rate, bits)) + riffChunk("data", data));
}

inline std::string samples16(const std::vector<std::int16_t>& values) {
  std::string bytes;
  for (const std::int16_t value : values) putLittleEndian(bytes, static_cast<std::uint16_t>(value), 2);
  return bytes;
}

inline std::vector<std::int16_t> asSamples16(const std::string& bytes) {
  std::vector<std::int16_t> values(bytes.size() / 2);
  for (std::size_t i = 0; i < values.size(); ++i) {
    values[i] = static_cast<std::int16_t>(static_cast<std::uint8_t>(bytes[2 * i]) |
                                          static_cast<std::uint8_t>(bytes[2 * i + 1]) << 8);
  }
  return values;
}

// Every byte the record delivers, asked for in pieces of `piece` bytes;
// the results of each call in `returns` when given.
inline std::string drainSound(SFile* file, std::uint32_t piece = 16384, std::vector<std::uint32_t>* returns = nullptr) {
  std::string out;
  std::vector<char> buffer(piece);
  for (int idle = 0; file->at_end == 0 && idle < 1000;) {
    const std::uint32_t got = SFileGet(file, buffer.data(), piece);
    if (returns) returns->push_back(got);
    out.append(buffer.data(), got);
    idle = got == 0 ? idle + 1 : 0;
  }
  return out;
}

}  // namespace zet::testing
