/*
 * Carries out each block's chosen candidate, in raster order of 8 x 8 blocks. Values are appended
 * to the bundles through push, per-block bits go into the shared BitRecorder, and the rebuilt
 * samples are written into the plane's reconstruction. After each block row, the stager records
 * every bundle's value count and the recorder's bit count. plane_writer uses these marks to decide
 * when each batch is due and which bits belong to each row. Prediction always reads from the
 * reference plane, never from the reconstruction being built, so the block order changes only the
 * order of the values and bits.
 */
#include "movramake/bitstream/plane_staging.h"

#include <cstring>

#include "movramake/blocks/area_candidates.h"
#include "movramake/blocks/block_candidates.h"
#include "movramake/blocks/coefficient_coding.h"
#include "movramake/blocks/pattern_coding.h"
#include "movramake/blocks/residue_coding.h"
#include "zetutil/movra/format/scan_orders.h"
#include "zetutil/movra/format/stream_fields.h"
#include "movramake/blocks/transform_coding.h"

namespace movra {
namespace {

class Stager {
 public:
  Stager(const PlaneToCode& plane, StagedPlane& staged) : plane_(plane), staged_(staged) {}

  void run() {
    const std::uint32_t columns = plane_.width / 8;
    const std::uint32_t rows = plane_.height / 8;
    for (std::uint32_t row = 0; row < rows; ++row) {
      for (std::uint32_t column = 0; column < columns; ++column) {
        stageBlock(column * 8, row * 8, row * columns + column);
      }
      // These marks are cumulative: rowEnds[b][r] counts the values of bundle b from rows 0
      // through r.
      for (unsigned b = 0; b < zet::kBundleCount; ++b) staged_.rowEnds[b].push_back(staged_.values[b].size());
      staged_.rowBitEnds.push_back(staged_.blockBits.bitCount());
    }
  }

 private:
  void push(zet::BundleKind bundle, int value) { staged_.values[bundle].push_back(value); }

  BlockSamples gather(const std::uint8_t* plane, std::uint32_t x, std::uint32_t y) const {
    BlockSamples block{};
    // gatherBlock receives the block's top-left sample and a row pitch of the plane width.
    gatherBlock({plane + std::size_t{y} * plane_.width + x, plane_.width}, block.data());
    return block;
  }

  void store(const BlockSamples& block, std::uint32_t x, std::uint32_t y) {
    for (unsigned row = 0; row < 8; ++row) {
      std::memcpy(plane_.reconstruction + std::size_t{y + row} * plane_.width + x, block.data() + row * 8, 8);
    }
  }

  // A block of the types that need no previous picture, from `samples`
  // (the block itself, or an area reduced to 8 x 8); returns what the
  // decoder rebuilds.
  BlockSamples stageSelfContained(zet::BlockType type, std::uint16_t parameter, const BlockSamples& samples) {
    switch (type) {
      case zet::BlockType::kFill: {
        // The fill colour is the low byte of the parameter.
        push(zet::kColorsBundle, parameter & 0xFF);
        BlockSamples block;
        block.fill(static_cast<std::uint8_t>(parameter));
        return block;
      }
      case zet::BlockType::kPattern: {
        const PatternColours colours{static_cast<std::uint8_t>(parameter & 0xFF),
                                     static_cast<std::uint8_t>(parameter >> 8)};
        // The bit rows are recomputed from the samples with the chosen colours, so the values sent
        // and the block returned agree.
        const std::array<std::uint8_t, 8> rows = patternRows(samples, colours);
        push(zet::kColorsBundle, colours.low);
        push(zet::kColorsBundle, colours.high);
        for (const std::uint8_t row : rows) push(zet::kPatternsBundle, row);
        return patternBlock(rows, colours);
      }
      case zet::BlockType::kRun:
        return stageRun(parameter, samples);
      case zet::BlockType::kIntra: {
        // The DC coefficient goes into the intra-DC bundle, while the coefficients and then the
        // quantiser are written to the block's own bits. The block returned is what
        // reconstructIntra gives from the quantised values, not the source.
        const Coefficients quantised = quantisedBlock(samples, QuantiserKind::kIntra, parameter);
        push(zet::kIntraDcBundle, quantised[0]);
        writeTransformCoefficients(staged_.blockBits, quantised.data());
        staged_.blockBits.put(parameter, zet::kQuantiserBits);
        return reconstructIntra(quantised, parameter);
      }
      default:  // RAW
        for (const std::uint8_t value : samples) push(zet::kColorsBundle, value);
        return samples;
    }
  }

  static Coefficients quantisedBlock(const BlockSamples& samples, QuantiserKind kind, unsigned q) {
    std::array<std::int32_t, 64> values{};
    for (unsigned p = 0; p < 64; ++p) {
      // Intra samples stay in 0..255. Inter input is the wrapped byte difference, read back as a
      // signed 8-bit value: for example, source 10 minus prediction 20 is stored as 246 and read
      // here as -10.
      values[p] = kind == QuantiserKind::kIntra ? samples[p] : static_cast<std::int8_t>(samples[p]);
    }
    return quantise(forwardTransform(values), kind, q);
  }

  BlockSamples stageInter(std::uint16_t q, const BlockSamples& source, const BlockSamples& prediction) {
    BlockSamples differences{};
    for (unsigned p = 0; p < 64; ++p) differences[p] = static_cast<std::uint8_t>(source[p] - prediction[p]);
    const Coefficients quantised = quantisedBlock(differences, QuantiserKind::kInter, q);
    push(zet::kInterDcBundle, quantised[0]);
    writeTransformCoefficients(staged_.blockBits, quantised.data());
    staged_.blockBits.put(q, zet::kQuantiserBits);
    return reconstructInter(quantised, q, prediction);
  }

  BlockSamples stageRun(std::uint16_t parameter, const BlockSamples& samples) {
    // The high byte of the parameter selects the scan and the low byte goes to fillRuns. filled is
    // in scan order until the final loop places each sample back at its raster position.
    const unsigned scan = parameter >> 8;
    const BlockSamples filled = fillRuns(scanned(samples, scan), parameter & 0xFF).values;
    const RunSegments segments = segmentRuns(filled);
    staged_.blockBits.put(scan, zet::kRunScanBits);
    for (unsigned s = 0; s < segments.count; ++s) {
      const RunSegment& segment = segments.segments[s];
      // A repeat segment sends one colour, and a literal segment sends one colour per sample.
      // Lengths enter the runs bundle as length - 1.
      staged_.blockBits.putBit(segment.repeat);
      push(zet::kRunsBundle, segment.length - 1);
      const unsigned colours = segment.repeat ? 1 : segment.length;
      for (unsigned i = 0; i < colours; ++i) push(zet::kColorsBundle, filled[segment.start + i]);
    }
    // A final sample covered by no segment still needs its colour sent on its own.
    if (segments.lastAlone) push(zet::kColorsBundle, filled[63]);
    BlockSamples block{};
    for (unsigned k = 0; k < 64; ++k) block[zet::runScanOrders[scan][k]] = filled[k];
    return block;
  }

  BlockSamples stageResidue(std::uint16_t maskCount, const BlockSamples& source, const BlockSamples& prediction) {
    staged_.blockBits.put(maskCount, zet::kMaskCountBits);
    std::array<std::int8_t, 64> differences{};
    for (unsigned p = 0; p < 64; ++p) {
      differences[p] = static_cast<std::int8_t>(static_cast<std::uint8_t>(source[p] - prediction[p]));
    }
    BlockSamples block = prediction;
    // Every residue use is applied to the rebuilt block. The callback returns true only for uses
    // whose index is below maskCount.
    codeResidue(staged_.blockBits, differences.data(), [&](const ResidueUse& use) {
      block[use.position] = static_cast<std::uint8_t>(prediction[use.position] + use.value);
      return use.index < maskCount;
    });
    return block;
  }

  void stageScaledArea(zet::BlockType subtype, std::uint16_t parameter, std::uint32_t x, std::uint32_t y) {
    // The sub type enters its bundle before any of the area's own values.
    push(zet::kBlockSubtypesBundle, static_cast<int>(subtype));
    AreaSamples area{};
    for (unsigned row = 0; row < 16; ++row) {
      std::memcpy(area.data() + row * 16, plane_.source + std::size_t{y + row} * plane_.width + x, 16);
    }
    // The area is coded as its reduced 8 x 8 block and rebuilt doubled over all 16 x 16 samples.
    // This writes the reconstruction of the three other blocks as well.
    const BlockSamples decoded = stageSelfContained(subtype, parameter, reduceArea(area));
    const AreaSamples doubled = expandBlock(decoded);
    for (unsigned row = 0; row < 16; ++row) {
      std::memcpy(plane_.reconstruction + std::size_t{y + row} * plane_.width + x, doubled.data() + row * 16, 16);
    }
  }

  void stageBlock(std::uint32_t x, std::uint32_t y, std::size_t index) {
    const CandidateList& list = plane_.blocks[index];
    const Candidate& chosen = list.chosen;
    // Covered blocks send nothing, because the area's top-left block already wrote their samples.
    if (chosen.type == kCoveredBlock) return;
    push(zet::kBlockTypesBundle, static_cast<int>(chosen.type));
    if (chosen.type == zet::BlockType::kScaled) {
      // The bottom-left block of an area, whose sub type is 0, sends only its SCALED type.
      if (plane_.subtypes[index] != 0) {
        stageScaledArea(static_cast<zet::BlockType>(plane_.subtypes[index]), chosen.parameter, x, y);
      }
      return;
    }
    const BlockSamples source = gather(plane_.source, x, y);
    switch (chosen.type) {
      case zet::BlockType::kSkip:
        // A skip block copies the co-located reference block and sends no values.
        store(gather(plane_.reference, x, y), x, y);
        return;
      case zet::BlockType::kMotion:
      case zet::BlockType::kResidue:
      case zet::BlockType::kInter: {
        // These three types send the offset pair before anything else, and each predicts from the
        // reference block displaced by it.
        push(zet::kXOffsetsBundle, list.dx);
        push(zet::kYOffsetsBundle, list.dy);
        const BlockSamples prediction = gather(plane_.reference, x + list.dx, y + list.dy);
        // A motion block stores the prediction unchanged and sends nothing more.
        if (chosen.type == zet::BlockType::kMotion) {
          store(prediction, x, y);
        } else if (chosen.type == zet::BlockType::kResidue) {
          store(stageResidue(chosen.parameter, source, prediction), x, y);
        } else {
          store(stageInter(chosen.parameter, source, prediction), x, y);
        }
        return;
      }
      default:
        store(stageSelfContained(chosen.type, chosen.parameter, source), x, y);
        return;
    }
  }

  const PlaneToCode& plane_;
  StagedPlane& staged_;
};

}  // namespace

void stagePlane(const PlaneToCode& plane, StagedPlane& staged) { Stager(plane, staged).run(); }

}  // namespace movra
