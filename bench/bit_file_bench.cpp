// Throughput of the buffered bit file through a 64 KiB buffer: bit fields of
// mixed widths and aligned 32-bit words, written to and read from a file in
// the temporary folder.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "zetutil/core/bit_file.h"

namespace {

// The same buffer size is handed to fileCreate and to fileOpen, so writes and reads go through
// equal buffers.
constexpr std::int32_t kBufferSize = 64 * 1024;
// Each pass handles 1,048,576 fields. The word benchmarks move the same count of 32-bit words, 4
// MiB per pass.
constexpr std::size_t kFieldCount = 1 << 20;

// The process id in the name keeps two runs at once from sharing a file. Each benchmark reuses one
// name across its iterations and unlinks it when done.
std::string benchFileName() { return "/tmp/zet-bit-file-bench-" + std::to_string(getpid()) + ".bin"; }

struct Field {
  std::uint32_t value;
  std::uint32_t width;
};

// Built once with seed 7, so the writer and the reader see the same values and widths, and the
// reader asks for exactly the widths that were written. Widths run from 1 to 32, and values are
// full 32-bit numbers.
const std::vector<Field>& mixedFields() {
  static const std::vector<Field> fields = [] {
    std::mt19937 random(7);
    std::vector<Field> made(kFieldCount);
    for (Field& field : made) field = {static_cast<std::uint32_t>(random()), static_cast<std::uint32_t>(1 + random() % 32)};
    return made;
  }();
  return fields;
}

// The widths average about 16.5 bits, so a pass moves roughly 2.1 MB.
std::uint64_t bitsOf(const std::vector<Field>& fields) {
  std::uint64_t bits = 0;
  for (const Field& field : fields) bits += field.width;
  return bits;
}

void writeMixedFields(const std::string& name) {
  ZetFileRecord* file = zet::fileCreate(kBufferSize, name.c_str(), false);
  for (const Field& field : mixedFields()) zet::filePutBits(file, field.value, field.width);
  zet::fileClose(file);
}

void BM_PutBitsMixedWidths(benchmark::State& state) {
  const std::string name = benchFileName();
  for (auto _ : state) writeMixedFields(name);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bitsOf(mixedFields()) / 8));
  unlink(name.c_str());
}
BENCHMARK(BM_PutBitsMixedWidths)->Unit(benchmark::kMillisecond);

void BM_GetBitsMixedWidths(benchmark::State& state) {
  const std::string name = benchFileName();
  // The file is written once before timing, so each iteration counts only opening, reading every
  // field back and closing.
  writeMixedFields(name);
  for (auto _ : state) {
    ZetFileRecord* file = zet::fileOpen(kBufferSize, name.c_str(), zet::kFileOpenRead);
    // Handing the sum to DoNotOptimize keeps the reads from being optimized away.
    std::uint32_t sum = 0;
    for (const Field& field : mixedFields()) sum += zet::fileGetBits(file, field.width);
    benchmark::DoNotOptimize(sum);
    zet::fileClose(file);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bitsOf(mixedFields()) / 8));
  unlink(name.c_str());
}
BENCHMARK(BM_GetBitsMixedWidths)->Unit(benchmark::kMillisecond);

void writeWords(const std::string& name) {
  ZetFileRecord* file = zet::fileCreate(kBufferSize, name.c_str(), false);
  // The product wraps modulo 2^32, and because the factor is odd each word gets a different bit
  // pattern.
  for (std::uint32_t i = 0; i < kFieldCount; ++i) zet::filePut32(file, i * 2654435761u);
  zet::fileClose(file);
}

void BM_Put32(benchmark::State& state) {
  const std::string name = benchFileName();
  for (auto _ : state) writeWords(name);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kFieldCount * 4));
  unlink(name.c_str());
}
BENCHMARK(BM_Put32)->Unit(benchmark::kMillisecond);

void BM_Get32(benchmark::State& state) {
  const std::string name = benchFileName();
  writeWords(name);
  for (auto _ : state) {
    ZetFileRecord* file = zet::fileOpen(kBufferSize, name.c_str(), zet::kFileOpenRead);
    std::uint32_t sum = 0;
    for (std::size_t i = 0; i < kFieldCount; ++i) sum += zet::fileGet32(file);
    benchmark::DoNotOptimize(sum);
    zet::fileClose(file);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kFieldCount * 4));
  unlink(name.c_str());
}
BENCHMARK(BM_Get32)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
