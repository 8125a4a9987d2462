// RUN blocks: the block's samples walked in one of 16 scan orders and cut
// into runs filled with one value each, then sent as segments that either
// repeat one colour or list their colours one by one.
#pragma once

#include <array>
#include <cstdint>

namespace movra {

using BlockSamples = std::array<std::uint8_t, 64>;

// The scan order along which the samples change least: the sum of the
// steps between neighbours plus the number of non-zero steps (first
// minimum wins).
unsigned chooseRunScan(const BlockSamples& samples);

BlockSamples scanned(const BlockSamples& samples, unsigned scan);

// The four samples of a 16 x 16 area (row by row) that each position of an
// 8 x 8 block doubled onto it covers, position after position in scan order.
std::array<std::uint8_t, 256> scannedCells(const std::array<std::uint8_t, 256>& area, unsigned scan);

struct RunFill {
  BlockSamples values{};        // in scan order, each run filled with its median
  std::uint32_t nextThreshold;  // the smallest spread that ended a run; 256 if none
};

// Cuts the scanned samples greedily into runs of at most 16 values whose
// spread (largest - smallest) stays within `threshold`.
RunFill fillRuns(const BlockSamples& scannedSamples, std::uint32_t threshold);

// One cut of a block into runs, without the filled values.
struct RunSplit {
  std::uint32_t error = 0;          // of the filled runs against the measured samples
  std::uint32_t nextThreshold = 256;  // the smallest spread that ended a run; 256 if none
  std::uint64_t sameAsNext = 0;     // bit i: positions i and i + 1 are filled alike (i < 63)
};

// The same cuts for many thresholds of one block. A rising threshold only
// lengthens the run that starts at a given position, so the splitter keeps
// the last cut and redoes only the runs whose ending spread the new threshold
// takes in, up to where the new cut meets a start of the old one again. A
// run's median and error are worked out when a cut first needs them; each
// start keeps its values sorted and takes in the next ones as its run grows.
class RunSplitter {
 public:
  // Errors against the scanned samples themselves.
  explicit RunSplitter(const BlockSamples& scannedSamples);
  // Errors against the 4 samples of `cells` (scannedCells) each position covers.
  RunSplitter(const BlockSamples& scannedSamples, const std::array<std::uint8_t, 256>& cells);

  // Thresholds are best given in rising order; any order gives the same cuts.
  RunSplit split(std::uint32_t threshold);
  // The same, with each run of the cut filled with its median into `filled`.
  RunSplit split(std::uint32_t threshold, BlockSamples& filled);

 private:
  void setUp(const BlockSamples& scannedSamples);
  // The cut at threshold 0.
  void cutFromScratch();
  // Cuts again at `threshold_` from each start of `changing` on, a start of
  // the old cut whose run ends within it, until a start of the old cut that
  // keeps its run.
  [[gnu::always_inline]] inline void recut(std::uint64_t changing);
  // Takes in the values from `start` up to `length` and works out that run's
  // median and error.
  [[gnu::always_inline]] inline void growTo(unsigned start, unsigned length);

  // Both padded so that 16 values can be read from any position.
  std::array<std::uint8_t, 64 + 15> samples_{};
  std::array<std::uint8_t, 256 + 15> cells_{};
  bool cellErrors_;  // errors against `cells_`, else against the samples

  // For each start: [n] is the spread of the run of the n + 1 values from
  // there; 0 from the block's end on and in the second half, so the lane
  // after a run's last one holds the spread that ended it, or 0 where none did.
  alignas(16) std::array<std::array<std::uint8_t, 32>, 64> spreads_;
  // For each start, the run it was last grown to: its length, its values
  // sorted (then 255s; not kept for a length of 1), its median and error.
  alignas(16) std::array<std::array<std::uint8_t, 16>, 64> sorted_;
  std::array<std::uint8_t, 64> counts_;
  std::array<std::uint8_t, 64> medians_;
  std::array<std::uint32_t, 64> errors_;

  // The cut at `threshold_`.
  std::uint32_t threshold_ = 0;
  std::uint64_t runStarts_ = 0;  // bit s: a run starts at s
  std::uint64_t differing_ = 0;  // bit s: the run at s is filled unlike the one before it
  std::uint32_t error_ = 0;
  // At each run start, the spread that ends its run less 1; 255 for runs
  // that no threshold lengthens and for positions inside runs.
  alignas(16) std::array<std::uint8_t, 64> ends_{};
};

struct RunSegment {
  std::uint8_t start = 0;
  std::uint8_t length = 0;  // 1..16
  bool repeat = false;      // one colour for the whole segment
};

struct RunSegments {
  std::array<RunSegment, 64> segments{};
  unsigned count = 0;
  // The walk stopped at position 63: that last position takes one more colour.
  bool lastAlone = false;
};

// How the plane writer cuts a filled block into segments.
RunSegments segmentRuns(const BlockSamples& filled);

// The bits of the segments of a filled block whose equal neighbours are
// marked as in RunSplit::sameAsNext, in 1/256 bit: each segment its run code
// and flag bit plus its colours.
std::uint32_t runBlockCost(std::uint64_t sameAsNext, std::uint32_t runCost, std::uint32_t colourCost);

}  // namespace movra
