/*
 * Compresses one window slot's frame into coded planes within a byte budget. run builds a PlaneJob
 * for each plane present and carves one FrameWork allocation into candidate lists and sub type
 * bytes. It estimates colour costs, then runs the 8x8 block pass (with motion search on non-key
 * frames) and the 16x16 area pass on the worker threads. allocateAndCode spends the budget over
 * the block lists, merges area choices into scaled blocks, codes the planes in parallel and
 * updates the plane costs. A result over the slot's maximum restores the costs and area lists and
 * retries with less; on success the reference index flips, so this frame's output becomes the next
 * reference.
 */
#include "movramake/pipeline/frame_compressor.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <new>
#include <optional>
#include <vector>

#include "movramake/blocks/area_candidates.h"
#include "movramake/ratecontrol/bandwidth_allocation.h"
#include "zetutil/core/block_allocator.h"
#include "movramake/blocks/block_candidates.h"
#include "movramake/blocks/candidate_pruning.h"
#include "movramake/ratecontrol/colour_estimate.h"
#include "movramake/ratecontrol/cost_update.h"
#include "movramake/api/encoder_messages.h"
#include "movramake/api/encoder_status.h"
#include "movramake/blocks/candidate_search.h"
#include "movramake/blocks/motion_search.h"
#include "movramake/bitstream/plane_writer.h"
#include "movramake/pipeline/processor_count.h"
#include "movramake/pipeline/worker_pool.h"
#include "zetutil/movra/format/rate_units.h"

namespace movra {
namespace {

constexpr const char* kBlockPassTexts[kPlaneCount] = {"Compressing Y plane", "Compressing Cr plane",
                                                      "Compressing Cb plane", "Compressing alpha plane"};
// Cb has no text, so its area pass runs without a progress step.
constexpr const char* kAreaPassTexts[kPlaneCount] = {"Compressing Y high-plane", "Compressing Cr high-plane",
                                                     nullptr, "Compressing alpha high-plane"};
constexpr const char* kEncodeTexts[kPlaneCount] = {"Encoding Y plane", "Encoding Cr plane", "Encoding Cb plane",
                                                   "Encoding alpha plane"};
constexpr const char* kAllocatingText = "Allocating bandwidth";
constexpr const char* kMergingText = "Merging multi-resolution planes";

// One plane of the frame being compressed, with its part of the work buffer.
struct PlaneJob {
  unsigned plane = 0;
  const std::uint8_t* source = nullptr;
  const std::uint8_t* reference = nullptr;
  std::uint8_t* output = nullptr;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  CandidateList* blocks = nullptr;  // (width / 8) x (height / 8)
  CandidateList* areas = nullptr;   // (width / 16) x (height / 16)
  // Restored into areas before each retry, because merging rewrites the area lists.
  CandidateList* unmergedAreas = nullptr;  // the area lists as their pass left them
  // One byte per block, written by merging and zeroed before each attempt.
  std::uint8_t* subtypes = nullptr;
  BlockCosts costs;

  // Integer division: columns and rows past the last whole block or area get no list.
  std::uint32_t blockColumns() const { return width / 8; }
  std::uint32_t blockCount() const { return (width / 8) * (height / 8); }
  std::uint32_t areaColumns() const { return width / 16; }
  std::uint32_t areaCount() const { return (width / 16) * (height / 16); }
};

// The frame's candidate lists and sub types, one allocation released when
// the frame is done.
class FrameWork {
 public:
  // Sizes above 0xFFFFFF00 do not fit the allocator's 32-bit size and leave the block null, which
  // run reports as out of memory.
  explicit FrameWork(std::size_t bytes) : block_(bytes > 0xFFFFFF00u ? nullptr : zet::allocateBlock(static_cast<std::uint32_t>(bytes))) {}
  ~FrameWork() { zet::releaseBlock(block_); }
  FrameWork(const FrameWork&) = delete;
  FrameWork& operator=(const FrameWork&) = delete;
  std::uint8_t* bytes() const { return static_cast<std::uint8_t*>(block_); }

 private:
  void* block_;
};

class FrameCompression {
 public:
  // Keeps a reference into encoder.slots, so the slots must not move while the frame compresses.
  FrameCompression(Encoder& encoder, unsigned slot) : encoder_(encoder), slot_(encoder.slots[slot]) {}

  std::optional<EncodedFrame> run(std::uint32_t budget) {
    std::size_t lists = 0, blocks = 0;
    for (unsigned p = 0; p < kPlaneCount; ++p) {
      // A plane without source, such as alpha when not written, gets no job and no memory.
      if (!slot_.source.plane[p]) continue;
      PlaneJob job = makeJob(p);
      // Areas need two lists each, the working one and its copy. A 64x64 plane needs 64 block
      // lists, 32 area lists and 64 sub type bytes.
      lists += job.blockCount() + 2 * job.areaCount();
      blocks += job.blockCount();
      jobs_.push_back(job);
    }
    FrameWork work(lists * sizeof(CandidateList) + blocks);
    if (!work.bytes()) {
      reportError(encoder_.status, nullptr, kOutOfMemoryMessage);
      return std::nullopt;
    }
    carve(work.bytes());

    // Each plane's estimate spreads its own counting over the workers, which
    // shares the work evenly where a pass per plane would leave the luma's
    // two thirds to one thread.
    for (PlaneJob& job : jobs_) {
      // Key frames pass no reference.
      estimateColourCost(job.source, slot_.key ? nullptr : job.reference, std::size_t{job.width} * job.height,
                         encoder_.costs[job.plane].colour);
      job.costs = blockCostsOf(encoder_.costs[job.plane]);
    }
    for (PlaneJob& job : jobs_) {
      step(kBlockPassTexts[job.plane]);
      blockPass(job);
    }
    for (PlaneJob& job : jobs_) {
      if (kAreaPassTexts[job.plane]) step(kAreaPassTexts[job.plane]);
      areaPass(job);
      std::copy(job.areas, job.areas + job.areaCount(), job.unmergedAreas);
    }

    // Rates are estimates: a frame whose coding comes out larger than its
    // maximum (or than the room kept for a plane) is allocated and coded
    // again with a smaller budget, from the same lists and cost states.
    const std::array<PlaneCosts, kPlaneCount> costsBefore = encoder_.costs;
    for (unsigned attempt = 0;; ++attempt) {
      const std::optional<EncodedFrame> frame = allocateAndCode(budget, attempt == 0);
      // A plane that did not fit counts as the largest size, so it never passes the maximum test.
      const std::uint64_t bytes = frame ? videoBytes(*frame) : ~std::uint64_t{0};
      // At budget zero any coded frame is accepted even over the maximum, since no smaller budget
      // exists.
      if (bytes <= slot_.maximumBytes || (frame && budget == 0)) {
        // Flipping only on acceptance keeps the reference untouched by rejected tries.
        encoder_.reference = 1 - encoder_.reference;
        for (const PlaneJob& job : jobs_) correctColourCost(encoder_.costs[job.plane].colour);
        return frame;
      }
      if (budget == 0) {
        reportError(encoder_.status, nullptr, kPlaneTooLargeMessage);
        return std::nullopt;
      }
      // Each retry cuts the overshoot plus an eighth plus 16 bytes. With budget 10000, maximum
      // 9000 and 9800 coded, the excess is 800 and the next budget is 9084. A failed coding halves
      // the budget instead. From the fourth try the budget is 0, so there are at most five tries.
      const std::uint64_t excess = frame ? bytes - slot_.maximumBytes : budget / 2;
      budget = attempt >= kMaxShrinks || excess + excess / 8 + 16 >= budget
                   ? 0
                   : static_cast<std::uint32_t>(budget - excess - excess / 8 - 16);
      // allocateAndCode has already taught the costs from the rejected coding, so they are put
      // back.
      encoder_.costs = costsBefore;
      for (PlaneJob& job : jobs_) {
        std::copy(job.unmergedAreas, job.unmergedAreas + job.areaCount(), job.areas);
        std::memset(job.subtypes, 0, job.blockCount());
      }
    }
  }

 private:
  static constexpr unsigned kMaxShrinks = 3;

  // The video part of the packet: the coded planes and their size prefixes.
  std::uint64_t videoBytes(const EncodedFrame& frame) const {
    // Size prefixes: 4 bytes, plus 4 more when alpha is written.
    std::uint64_t bytes = 4 + (encoder_.settings.alpha ? 4 : 0);
    for (const std::uint32_t plane : frame.planeBytes) bytes += plane;
    return bytes;
  }

  // Empty when a plane did not fit the room kept for it.
  std::optional<EncodedFrame> allocateAndCode(std::uint32_t budget, bool report) {
    if (report) step(kAllocatingText);
    std::vector<CandidateList*> blockLists;
    for (PlaneJob& job : jobs_) {
      for (std::uint32_t i = 0; i < job.blockCount(); ++i) blockLists.push_back(&job.blocks[i]);
    }
    // All planes' blocks compete for one budget, so a plane's share follows its candidates' rates
    // and distortions.
    allocateBandwidth(blockLists, budget);
    if (report) step(kMergingText);
    // The areas are offered the same budget, less the blocks outside any area.
    mergeResolutions(budget);

    // Every plane is coded into its own stream and reconstruction, so the
    // planes are coded side by side; the costs learn from them in plane
    // order, up to the first plane that did not fit.
    if (report) {
      for (const PlaneJob& job : jobs_) step(kEncodeTexts[job.plane]);
    }
    std::array<CodedPlane, kPlaneCount> coded;
    // Each plane writes only its own encodedPlanes buffer and output plane, so the calls do not
    // share state.
    runParallel(planeCount(), processorCount(), [&](std::uint32_t j) {
      const PlaneJob& job = jobs_[j];
      const PlaneToCode plane{job.source,  job.reference, job.output,  job.width,
                              job.height,  job.blocks,    job.subtypes, tuning()};
      coded[j] = codePlane(plane, encoder_.encodedPlanes[job.plane], encoder_.encodedPlaneCapacity[job.plane]);
    });
    EncodedFrame frame;
    for (std::uint32_t j = 0; j < planeCount(); ++j) {
      // Stops at the first plane that did not fit; earlier planes have already updated their
      // costs, which run restores.
      if (!coded[j].fits) return std::nullopt;
      frame.planeBytes[jobs_[j].plane] = coded[j].bytes;
      updatePlaneCosts(coded[j].usage, encoder_.costs[jobs_[j].plane]);
    }
    return frame;
  }

  std::uint32_t planeCount() const { return static_cast<std::uint32_t>(jobs_.size()); }
  const Tuning& tuning() const { return encoder_.settings.tuning; }

  PlaneJob makeJob(unsigned p) const {
    const PlaneGeometry& g = encoder_.settings.planes;
    const bool chroma = p == kCr || p == kCb;
    PlaneJob job;
    job.plane = p;
    job.source = slot_.source.plane[p];
    // encoder_.reference selects the reconstruction predicted from, and the other one receives
    // this frame.
    job.reference = encoder_.reconstructed[encoder_.reference].plane[p];
    job.output = encoder_.reconstructed[1 - encoder_.reference].plane[p];
    job.width = chroma ? g.chromaWidth : g.lumaWidth;
    job.height = chroma ? g.chromaHeight : g.lumaHeight;
    return job;
  }

  void carve(std::uint8_t* memory) {
    // Layout: every plane's lists in job order, then every plane's sub type bytes.
    auto* lists = reinterpret_cast<CandidateList*>(memory);
    std::size_t used = 0;
    for (PlaneJob& job : jobs_) {
      // Placement new constructs the lists in the shared block; the lists themselves are never
      // destroyed, only the block is released.
      job.blocks = new (lists + used) CandidateList[job.blockCount()];
      used += job.blockCount();
      job.areas = new (lists + used) CandidateList[job.areaCount()];
      used += job.areaCount();
      job.unmergedAreas = new (lists + used) CandidateList[job.areaCount()];
      used += job.areaCount();
    }
    std::uint8_t* subtypes = memory + used * sizeof(CandidateList);
    for (PlaneJob& job : jobs_) {
      job.subtypes = subtypes;
      std::memset(subtypes, 0, job.blockCount());
      subtypes += job.blockCount();
    }
  }

  void step(const char* text) { reportProgress(encoder_, -1, text); }

  void blockPass(PlaneJob& job) {
    const bool inter = !slot_.key;
    const MotionSearchArea area{job.reference, job.width, job.width, job.height,
                                candidateSearchOf(tuning()).motionRange};
    runParallel(job.blockCount(), processorCount(), [&](std::uint32_t index) {
      // A block index maps to its top-left sample: with 5 columns, index 7 is x 16, y 8.
      const std::uint32_t x = (index % job.blockColumns()) * 8, y = (index / job.blockColumns()) * 8;
      BlockInputs inputs;
      inputs.inter = inter;
      inputs.tuning = tuning();
      gatherBlock({job.source + std::size_t{y} * job.width + x, job.width}, inputs.source.data());
      CandidateList& list = job.blocks[index];
      if (inter) {
        gatherBlock({job.reference + std::size_t{y} * job.width + x, job.width}, inputs.reference.data());
        const MotionVector vector = searchMotion(area, x, y, inputs.source.data());
        list.dx = vector.dx;
        list.dy = vector.dy;
        // The prediction is the reference block moved by the found vector; the list keeps that
        // vector.
        gatherBlock({job.reference + std::size_t(y + vector.dy) * job.width + x + vector.dx, job.width},
                    inputs.prediction.data());
      }
      buildBlockCandidates(inputs, job.costs, list);
    });
  }

  void areaPass(PlaneJob& job) {
    const bool inter = !slot_.key;
    runParallel(job.areaCount(), processorCount(), [&](std::uint32_t index) {
      const std::uint32_t x = (index % job.areaColumns()) * 16, y = (index / job.areaColumns()) * 16;
      AreaInputs inputs;
      inputs.inter = inter;
      inputs.tuning = tuning();
      for (unsigned row = 0; row < 16; ++row) {
        // Areas are copied row by row into a packed 16x16 buffer.
        std::memcpy(inputs.source.data() + row * 16, job.source + std::size_t{y + row} * job.width + x, 16);
        if (inter) {
          std::memcpy(inputs.reference.data() + row * 16, job.reference + std::size_t{y + row} * job.width + x, 16);
        }
      }
      buildAreaCandidates(inputs, job.costs, job.areas[index]);
    });
  }

  // Offers every area the choice of keeping its four blocks as allocated,
  // spends what the blocks outside any area leave over on the areas, and
  // turns each area that chose a scaled coding into one scaled block.
  void mergeResolutions(std::uint32_t budget) {
    std::uint64_t outside = 0;
    std::vector<CandidateList*> areaLists;
    for (PlaneJob& job : jobs_) {
      const std::uint32_t columns = job.blockColumns();
      for (std::uint32_t i = 0; i < job.blockCount(); ++i) {
        const std::uint32_t column = i % columns, row = i / columns;
        // Blocks right of or below the last whole area belong to no area. With width 40 there are
        // 5 block columns and 2 area columns, so column 4 is outside and its rate is set aside.
        if (column >= job.areaColumns() * 2 || row >= (job.height / 16) * 2) outside += job.blocks[i].chosen.rate;
      }
      // Each area's choices depend only on its own blocks, so they are
      // worked out on the worker threads.
      runParallel(job.areaCount(), processorCount(), [&](std::uint32_t a) {
        CandidateList& area = job.areas[a];
        // An area's top-left block: with 5 block columns and 2 area columns, area 3 starts at
        // block 1 x 2 x 5 + 1 x 2 = 12.
        const std::uint32_t first = (a / job.areaColumns()) * 2 * columns + (a % job.areaColumns()) * 2;
        const CandidateList* four[4] = {&job.blocks[first], &job.blocks[first + 1], &job.blocks[first + columns],
                                        &job.blocks[first + columns + 1]};
        // The keep choice costs what the four blocks already chose, so the allocation can leave
        // them as they are.
        Candidate keep{kKeepFour, 0, 0, 0};
        for (const CandidateList* block : four) {
          keep.rate += block->chosen.rate;
          keep.distortion += block->chosen.distortion;
        }
        CandidatePool pool;
        for (unsigned c = 0; c < area.count; ++c) pool.add(area.candidates[c]);
        pool.add(keep);
        // Only the convex hull stays, so the allocation sees only choices that can be the best for
        // some budget.
        reduceToConvexHull(pool);
        area.count = 0;
        for (unsigned c = 0; c < pool.count; ++c) area.add(pool.items[c]);
      });
      for (std::uint32_t a = 0; a < job.areaCount(); ++a) areaLists.push_back(&job.areas[a]);
    }
    const std::uint64_t outsideBytes = outside / zet::kRateUnitsPerByte;
    // When the outside blocks take the whole budget, the areas are allocated with 0.
    allocateBandwidth(areaLists, outsideBytes >= budget ? 0 : static_cast<std::uint32_t>(budget - outsideBytes));

    for (PlaneJob& job : jobs_) {
      const std::uint32_t columns = job.blockColumns();
      for (std::uint32_t a = 0; a < job.areaCount(); ++a) {
        const Candidate& choice = job.areas[a].chosen;
        if (choice.type == kKeepFour) continue;
        const std::uint32_t first = (a / job.areaColumns()) * 2 * columns + (a % job.areaColumns()) * 2;
        // The top-left block carries the area's whole rate and distortion. The block below is
        // scaled with zeros, and the two right blocks are marked as covered.
        job.blocks[first].chosen = {zet::BlockType::kScaled, choice.parameter, choice.rate, choice.distortion};
        job.subtypes[first] = static_cast<std::uint8_t>(choice.type);
        job.blocks[first + columns].chosen = {zet::BlockType::kScaled, 0, 0, 0};
        job.blocks[first + 1].chosen.type = kCoveredBlock;
        job.blocks[first + columns + 1].chosen.type = kCoveredBlock;
      }
    }
  }

  Encoder& encoder_;
  const WindowSlot& slot_;
  std::vector<PlaneJob> jobs_;
};

}  // namespace

std::optional<EncodedFrame> compressFrame(Encoder& encoder, unsigned slot, std::uint32_t budgetBytes) {
  return FrameCompression(encoder, slot).run(budgetBytes);
}

}  // namespace movra
