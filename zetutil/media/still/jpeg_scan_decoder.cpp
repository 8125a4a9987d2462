/*
 * Entropy-decodes one JPEG scan into coefficient blocks, one MCU row per call, with
 * checkJpegScanTables meant to run before the decoder is built. The constructor picks the scan
 * kind from the frame's progressive flag and the scan's spectral start and approximation bits,
 * binds each slot's tables and starts the bit reader at the data. decodeMcuRow groups blocks into
 * units and hands each unit to decodeUnit. decodeUnit handles restart intervals through beginUnit
 * and restart, then dispatches on the scan kind. The DC predictions and the end-of-band run are
 * shared across units and reset at every restart.
 */
#include "zetutil/media/still/jpeg_scan_decoder.h"

#include <algorithm>
#include <limits>

#include "zetutil/media/still/jpeg_tables.h"
#include "zetutil/media/still/still_status.h"

namespace zet::still {

namespace {

// restart() reads a marker in this range as interval number marker - kRst0, from 0 to 7.
constexpr std::uint8_t kRst0 = 0xD0;
constexpr std::uint8_t kRst7 = 0xD7;
// Magnitude categories above 15 do not exist; 16 is the most a reader takes.
constexpr int kMaxCategory = 15;

// DC predictions stay within the coefficients' range however damaged the
// differences are.
std::int32_t clampCoefficient(std::int32_t value) {
  // Clamping to the int16 range keeps the later cast to int16 exact.
  return std::clamp<std::int32_t>(value, std::numeric_limits<std::int16_t>::min(),
                                  std::numeric_limits<std::int16_t>::max());
}

// A table with no symbols counts as undefined.
bool defined(const JpegHuffmanTable& table) { return table.symbolCount > 0; }

// Rounds up, e.g. width 17 over 8 gives 3 blocks.
std::uint32_t ceilDivide(std::uint32_t value, std::uint32_t divisor) { return (value + divisor - 1) / divisor; }

}  // namespace

int checkJpegScanTables(const JpegFrame& frame, const JpegScan& scan, const JpegTables& tables) {
  const bool dcScan = scan.spectralStart == 0;
  // Sequential scans need both tables. A progressive DC first pass needs only DC, DC refinement
  // reads raw bits and needs neither, and AC scans need only AC.
  const bool needsDc = !frame.progressive || (dcScan && scan.approximationHigh == 0);
  const bool needsAc = !frame.progressive || !dcScan;
  for (std::uint32_t i = 0; i < scan.componentCount; ++i) {
    if ((needsDc && !defined(tables.dc[scan.dcTable[i]])) || (needsAc && !defined(tables.ac[scan.acTable[i]]))) {
      return stillFail(kStillBadFile, "JPEG scan uses an undefined Huffman table");
    }
  }
  return kStillOk;
}

JpegScanDecoder::JpegScanDecoder(const JpegFrame& frame, const JpegScan& scan, const JpegTables& tables,
                                 std::uint32_t restartInterval, std::span<JpegCoefficients> coefficients,
                                 std::span<const std::uint8_t> file, std::size_t dataAt)
    : frame_(frame),
      scan_(scan),
      coefficients_(coefficients),
      file_(file),
      restartInterval_(restartInterval),
      unitsLeft_(restartInterval) {
  // Sequential frames keep the default Kind::sequential.
  if (frame.progressive) {
    const bool refine = scan.approximationHigh != 0;
    if (scan.spectralStart == 0) {
      kind_ = refine ? Kind::dcRefine : Kind::dcFirst;
    } else {
      kind_ = refine ? Kind::acRefine : Kind::acFirst;
    }
  }
  // Only pointers are kept, so the tables must outlive the decoder.
  for (std::uint32_t i = 0; i < scan.componentCount; ++i) {
    dc_[i] = &tables.dc[scan.dcTable[i]];
    ac_[i] = &tables.ac[scan.acTable[i]];
  }
  reader_.start(file, dataAt);
}

void JpegScanDecoder::decodeMcuRow(std::uint32_t mcuRow) {
  // Once the data has ended, later rows leave their blocks untouched.
  if (!live_) return;
  if (scan_.componentCount > 1) {
    // Interleaved: each MCU holds every component's h × v blocks.
    for (std::uint32_t mcuColumn = 0; mcuColumn < frame_.mcusAcross; ++mcuColumn) {
      std::array<UnitBlock, kMaxUnitBlocks> blocks{};
      std::size_t count = 0;
      for (std::uint32_t slot = 0; slot < scan_.componentCount; ++slot) {
        const JpegComponent& component = frame_.components[scan_.components[slot]];
        JpegCoefficients& store = coefficients_[scan_.components[slot]];
        for (std::uint32_t v = 0; v < component.vertical; ++v) {
          for (std::uint32_t h = 0; h < component.horizontal; ++h) {
            // Block rows are mcuRow * vertical + v, e.g. vertical 2 and mcuRow 3 give rows 6 and
            // 7. store.block wraps the row modulo blockRows.
            blocks[count++] = {store.block(mcuRow * component.vertical + v, mcuColumn * component.horizontal + h),
                               slot};
          }
        }
      }
      decodeUnit(std::span(blocks.data(), count));
    }
    return;
  }
  // One component: its blocks one at a time, only those that hold samples.
  const JpegComponent& component = frame_.components[scan_.components[0]];
  JpegCoefficients& store = coefficients_[scan_.components[0]];
  const std::uint32_t blocksAcross = ceilDivide(component.width, 8);
  const std::uint32_t blocksDown = ceilDivide(component.height, 8);
  // Non-interleaved scans skip padding blocks. E.g. height 20 gives 3 block rows, and with
  // vertical 2, MCU row 1 covers only row 2.
  const std::uint32_t lastRow = std::min((mcuRow + 1) * component.vertical, blocksDown);
  for (std::uint32_t row = mcuRow * component.vertical; row < lastRow; ++row) {
    for (std::uint32_t column = 0; column < blocksAcross; ++column) {
      const UnitBlock block{store.block(row, column), 0};
      decodeUnit(std::span(&block, 1));
    }
  }
}

void JpegScanDecoder::decodeUnit(std::span<const UnitBlock> blocks) {
  // Runs before decoding so that a restart marker is consumed exactly at an interval boundary.
  beginUnit();
  if (live_ && !skipping_) {
    for (const UnitBlock& unit : blocks) {
      switch (kind_) {
        case Kind::sequential:
          decodeSequential(unit.block, unit.slot);
          break;
        case Kind::dcFirst:
          decodeDcFirst(unit.block, unit.slot);
          break;
        case Kind::dcRefine:
          decodeDcRefine(unit.block);
          break;
        case Kind::acFirst:
          decodeAcFirst(unit.block);
          break;
        case Kind::acRefine:
          decodeAcRefine(unit.block);
          break;
      }
    }
    if (reader_.failed()) {
      // A sequential unit that ran out of data is left grey rather than
      // half decoded; the rest of its interval (or scan) is lost.
      if (kind_ == Kind::sequential) {
        for (const UnitBlock& unit : blocks) std::fill(unit.block, unit.block + 64, std::int16_t{0});
      }
      // With restart intervals, the rest of this interval is skipped and decoding resumes at the
      // next marker.
      if (restartInterval_ > 0) {
        skipping_ = true;
      } else {
        live_ = false;
      }
    }
  }
  // Skipped units are counted too, so interval boundaries stay aligned with the data.
  if (restartInterval_ > 0) --unitsLeft_;
}

void JpegScanDecoder::beginUnit() {
  // unitsLeft_ starts at restartInterval_, so no marker is sought before the first interval.
  if (restartInterval_ == 0 || unitsLeft_ > 0 || !live_) return;
  unitsLeft_ = restartInterval_;
  if (intervalsToSkip_ == 0) {
    restart();
  } else if (--intervalsToSkip_ == 0) {
    skipping_ = false;
    predictions_ = {};
    eobRun_ = 0;
  }
}

// Every interval after the first starts after an RST marker numbered one
// past the previous (modulo 8). A marker further on means intervals were
// lost: their blocks are passed over and decoding resumes after it. Any
// other marker ends the scan's data.
void JpegScanDecoder::restart() {
  std::size_t at = reader_.position();
  std::uint8_t marker = 0;
  // A missing marker or a non-RST marker ends the scan.
  if (!nextJpegMarker(ByteView{file_}, at, marker) || marker < kRst0 || marker > kRst7) {
    live_ = false;
    return;
  }
  const std::uint32_t found = marker - kRst0;
  // E.g. expected 2 and found 5 give (5 - 2) & 7 = 3, so intervals 2 to 4 are skipped and RST5's
  // data is decoded. Expected 7 and found 1 wrap to 2.
  intervalsToSkip_ = (found - nextRestart_) & 7u;
  skipping_ = intervalsToSkip_ > 0;
  nextRestart_ = (found + 1) & 7u;
  reader_.start(file_, at);
  predictions_ = {};
  eobRun_ = 0;
}

std::int32_t JpegScanDecoder::dcDifference(std::uint32_t slot) {
  int run = 0;
  int value = 0;
  // The fast path yields the run and the already-extended value in one lookup.
  if (reader_.decodeFastValue(*dc_[slot], run, value)) {
    if (run != 0) reader_.fail();  // DC symbols are sizes alone
    return value;
  }
  const int category = reader_.decode(*dc_[slot]);
  // A category above 15 means the data is corrupt.
  if (category > kMaxCategory) {
    reader_.fail();
    return 0;
  }
  return reader_.receiveExtend(category);
}

bool JpegScanDecoder::acCoefficient(const JpegHuffmanTable& table, int& run, int& value) {
  if (reader_.decodeFastValue(table, run, value)) return true;
  const int symbol = reader_.decode(table);
  run = symbol >> 4;
  const int size = symbol & 15;
  value = reader_.receiveExtend(size);
  // Size 0 returns false with run from the high nibble: 15 means sixteen zeros, any other value
  // means end of band.
  return size != 0;
}

void JpegScanDecoder::decodeSequential(std::int16_t* block, std::uint32_t slot) {
  // Each slot's prediction accumulates its differences across blocks until a restart clears it.
  predictions_[slot] = clampCoefficient(predictions_[slot] + dcDifference(slot));
  block[0] = static_cast<std::int16_t>(predictions_[slot]);
  const JpegHuffmanTable& ac = *ac_[slot];
  for (int k = 1; k < 64;) {
    int run = 0;
    int value = 0;
    if (!acCoefficient(ac, run, value)) {
      // A run of 16 zeros may carry k past 63, which ends the loop normally.
      if (run != 15) break;  // end of block
      k += 16;
      continue;
    }
    k += run;
    // A run past the last coefficient fails; decodeUnit then zeroes the unit.
    if (k > 63) return reader_.fail();
    block[kJpegZigZag[static_cast<std::size_t>(k)]] = static_cast<std::int16_t>(value);
    ++k;
  }
}

void JpegScanDecoder::decodeDcFirst(std::int16_t* block, std::uint32_t slot) {
  predictions_[slot] = clampCoefficient(predictions_[slot] + dcDifference(slot));
  // Multiplication scales by 2^Al without left-shifting a negative, e.g. Al 1 and prediction -3
  // store -6.
  block[0] = static_cast<std::int16_t>(predictions_[slot] * (1 << scan_.approximationLow));
}

void JpegScanDecoder::decodeDcRefine(std::int16_t* block) {
  // Sets bit Al of the DC coefficient when the next bit is 1.
  if (reader_.bit() != 0) block[0] = static_cast<std::int16_t>(block[0] | 1 << scan_.approximationLow);
}

void JpegScanDecoder::decodeAcFirst(std::int16_t* block) {
  // A block inside an end-of-band run gets no coefficients from this scan.
  if (eobRun_ > 0) {
    --eobRun_;
    return;
  }
  const JpegHuffmanTable& ac = *ac_[0];
  const auto last = static_cast<int>(scan_.spectralEnd);
  for (auto k = static_cast<int>(scan_.spectralStart); k <= last;) {
    int run = 0;
    int value = 0;
    if (!acCoefficient(ac, run, value)) {
      if (run == 15) {
        k += 16;
        continue;
      }
      // A run of 2^run + extra bits blocks (this one included) ends here.
      eobRun_ = (1u << run) - 1;
      if (run > 0) eobRun_ += reader_.bits(run);
      return;
    }
    k += run;
    if (k > last) return reader_.fail();
    block[kJpegZigZag[static_cast<std::size_t>(k)]] = static_cast<std::int16_t>(value * (1 << scan_.approximationLow));
    ++k;
  }
}

// A refinement scan sends one correction bit for each coefficient that is
// already non-zero as it passes it, and places the newly non-zero ones
// (always ±1 at this bit) among those still zero.
void JpegScanDecoder::decodeAcRefine(std::int16_t* block) {
  // A correction moves a coefficient 2^Al further from zero.
  const int positive = 1 << scan_.approximationLow;
  const auto last = static_cast<int>(scan_.spectralEnd);
  const auto refine = [&](std::int16_t& coefficient) {
    // A coefficient whose bit Al is already set is left as it is.
    if (reader_.bit() != 0 && (coefficient & positive) == 0) {
      coefficient = static_cast<std::int16_t>(coefficient >= 0 ? coefficient + positive : coefficient - positive);
    }
  };
  auto k = static_cast<int>(scan_.spectralStart);
  if (eobRun_ == 0) {
    for (; k <= last; ++k) {
      const int symbol = reader_.decode(*ac_[0]);
      int run = symbol >> 4;
      const int size = symbol & 15;
      int value = 0;
      if (size != 0) {
        // The next bit gives the sign of the new ±2^Al coefficient.
        value = reader_.bit() != 0 ? positive : -positive;
      } else if (run != 15) {
        // Here the count includes the current block, which is counted down at the end.
        eobRun_ = 1u << run;
        if (run > 0) eobRun_ += reader_.bits(run);
        break;
      }
      // Walks past run zero coefficients, refining each non-zero one passed, and stops at the zero
      // that takes the new value. For a run of 16 the break falls on the sixteenth zero, and the
      // outer ++k passes it.
      for (; k <= last; ++k) {
        std::int16_t& coefficient = block[kJpegZigZag[static_cast<std::size_t>(k)]];
        if (coefficient != 0) {
          refine(coefficient);
        } else if (run == 0) {
          break;
        } else {
          --run;
        }
      }
      if (value != 0) {
        // A new value with no zero position left in the band fails.
        if (k > last) return reader_.fail();
        block[kJpegZigZag[static_cast<std::size_t>(k)]] = static_cast<std::int16_t>(value);
      }
    }
  }
  // The rest of the band gets correction bits only, and this block uses up one unit of the run.
  if (eobRun_ > 0) {
    for (; k <= last; ++k) {
      std::int16_t& coefficient = block[kJpegZigZag[static_cast<std::size_t>(k)]];
      if (coefficient != 0) refine(coefficient);
    }
    --eobRun_;
  }
}

}  // namespace zet::still
