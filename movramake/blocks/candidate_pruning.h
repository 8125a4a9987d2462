// Reducing a block's candidates to the ones worth choosing between.
#pragma once

#include <cstdint>

#include "movramake/blocks/block_candidate.h"

namespace movra {

// Candidates held while a list is being built: every family adds its points
// before the list is pruned, so there is room for all of them.
struct CandidatePool {
  static constexpr unsigned kCapacity = 512;
  // Only the first `count` items are ever read, so the 6 KB of a pool made
  // for every block are left unfilled.
  union {
    std::array<Candidate, kCapacity> items;
  };
  unsigned count = 0;

  CandidatePool() {}

  void add(const Candidate& candidate) {
    if (count < kCapacity) items[count++] = candidate;
  }
};

// The lower convex hull in (rate, distortion), in order of increasing rate,
// from the cheapest candidate down to the lowest distortion: each step buys
// the most distortion per bit, and points on an edge of the hull are kept.
void reduceToConvexHull(CandidatePool& pool);

// Points that are each dearer and strictly better than the one before.
void reduceToStaircase(CandidatePool& pool);

// The same two, always by the walk over the pool that settles ties between
// equal candidates by their order; the rules the faster forms follow.
void reduceToConvexHullByWalk(CandidatePool& pool);
void reduceToStaircaseByWalk(CandidatePool& pool);

// Keeps at most `limit` evenly spaced points, always the first and the last.
void resampleTo(CandidatePool& pool, unsigned limit);

}  // namespace movra
