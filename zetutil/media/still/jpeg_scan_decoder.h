// Entropy decoding of one JPEG scan into the components' coefficient
// blocks: sequential scans and the four kinds of progressive scan (DC or
// AC, first pass or refinement), restart intervals, and recovery from
// damaged or missing data, which leaves the blocks it cannot decode as
// they were.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "zetutil/media/still/jpeg_huffman_decoder.h"
#include "zetutil/media/still/jpeg_markers.h"

namespace zet::still {

// One component's quantised coefficients, 64 per block in natural order.
// Holds either the whole block grid or one MCU row's blocks, which the
// rows of a one-scan picture then share in turn.
struct JpegCoefficients {
  std::vector<std::int16_t> values;
  std::uint32_t blocksWide = 0;
  std::uint32_t blockRows = 0;

  std::int16_t* block(std::uint32_t row, std::uint32_t column) {
    return values.data() + (std::size_t{row % blockRows} * blocksWide + column) * 64;
  }
};

// 0 when the tables the scan decodes with are defined, else kStillBadFile.
int checkJpegScanTables(const JpegFrame& frame, const JpegScan& scan, const JpegTables& tables);

class JpegScanDecoder {
 public:
  // The entropy-coded data starts at `dataAt`. The tables must have passed
  // checkJpegScanTables.
  JpegScanDecoder(const JpegFrame& frame, const JpegScan& scan, const JpegTables& tables, std::uint32_t restartInterval,
                  std::span<JpegCoefficients> coefficients, std::span<const std::uint8_t> file, std::size_t dataAt);

  // Decodes the scan's blocks in MCU row `mcuRow`; rows come in order.
  void decodeMcuRow(std::uint32_t mcuRow);

  // Where the search for the next marker resumes.
  std::size_t end() const { return reader_.position(); }

 private:
  enum class Kind { sequential, dcFirst, dcRefine, acFirst, acRefine };
  static constexpr std::size_t kMaxUnitBlocks = 10;

  struct UnitBlock {
    std::int16_t* block;
    std::uint32_t slot;  // the component's place in the scan
  };

  void decodeUnit(std::span<const UnitBlock> blocks);
  void beginUnit();
  void restart();
  // The next DC difference.
  std::int32_t dcDifference(std::uint32_t slot);
  // The next AC symbol: true with a coefficient's run of zeros and value,
  // false for a symbol of size 0 (end of band or a run of 16) with its run.
  bool acCoefficient(const JpegHuffmanTable& table, int& run, int& value);
  void decodeSequential(std::int16_t* block, std::uint32_t slot);
  void decodeDcFirst(std::int16_t* block, std::uint32_t slot);
  void decodeDcRefine(std::int16_t* block);
  void decodeAcFirst(std::int16_t* block);
  void decodeAcRefine(std::int16_t* block);

  const JpegFrame& frame_;
  const JpegScan& scan_;
  std::span<JpegCoefficients> coefficients_;
  std::span<const std::uint8_t> file_;
  Kind kind_ = Kind::sequential;
  std::array<const JpegHuffmanTable*, kJpegMaxComponents> dc_{};
  std::array<const JpegHuffmanTable*, kJpegMaxComponents> ac_{};
  JpegBitReader reader_;
  std::array<std::int32_t, kJpegMaxComponents> predictions_{};
  std::uint32_t eobRun_ = 0;
  std::uint32_t restartInterval_ = 0;
  std::uint32_t unitsLeft_ = 0;        // in the current restart interval
  std::uint32_t nextRestart_ = 0;      // number of the RST marker expected next
  std::uint32_t intervalsToSkip_ = 0;  // lost intervals still to pass over
  bool skipping_ = false;              // the current interval is lost
  bool live_ = true;                   // false once the scan's data has ended
};

}  // namespace zet::still
