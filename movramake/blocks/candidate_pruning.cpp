#include "movramake/blocks/candidate_pruning.h"

#include <algorithm>
#include <utility>

namespace movra {
namespace {

// For candidates and the chains' points alike.
template <typename Point>
bool cheaper(const Point& a, const Point& b) {
  return a.rate < b.rate || (a.rate == b.rate && a.distortion < b.distortion);
}

// A point of the pool kept on a chain, and whether the pool holds another
// candidate of the same rate and distortion.
struct ChainPoint {
  std::uint32_t rate;
  std::uint32_t distortion;
  std::uint16_t index;
  bool tied;
};

template <typename Point>
bool sameCost(const ChainPoint& a, const Point& b) {
  return a.rate == b.rate && a.distortion == b.distortion;
}

// Whether `b` lies strictly above the chord from `a` to `c`, where `a` is
// cheaper and worse than both: the distortion saved from `a` per bit is then
// smaller at `b` than at `c`. Differences are below 2^32, so their products
// fit in 64 bits.
template <typename Point>
bool aboveChord(const ChainPoint& a, const Point& b, const ChainPoint& c) {
  const std::uint64_t savedB = a.distortion - b.distortion, stepB = b.rate - a.rate;
  const std::uint64_t savedC = a.distortion - c.distortion, stepC = c.rate - a.rate;
  return savedB * stepC < savedC * stepB;
}

// The staircase (each point dearer and strictly better than the one before)
// or its lower convex hull, of points handed over in order of (rate,
// distortion). The hull keeps points that lie on its edges, as the walk
// does, which steps to the nearest of several points of equal slope.
template <bool kConvex>
class Chain {
 public:
  // Continues the chain held in [begin, end).
  Chain(ChainPoint* begin, ChainPoint* end) : begin_(begin), end_(end) {}

  void add(const ChainPoint& point) {
    if (end_ != begin_) {
      ChainPoint& last = end_[-1];
      // The last point holds the lowest distortion so far at a rate no higher.
      if (point.distortion >= last.distortion) {
        last.tied = last.tied || sameCost(last, point);
        return;
      }
      if constexpr (kConvex) {
        while (end_ - begin_ >= 2 && aboveChord(end_[-2], end_[-1], point)) --end_;
      }
    }
    *end_++ = point;
  }

  ChainPoint* begin() const { return begin_; }
  ChainPoint* end() const { return end_; }

 private:
  ChainPoint* begin_;
  ChainPoint* end_;  // a pointer, so that writing points cannot move it
};

// Tells, for points handed over in order of (rate, distortion), which ones
// a chain already built passes strictly below: none of those is on the
// chain of a larger pool either. An equal point marks the chain's as tied.
template <bool kConvex>
class ChainCover {
 public:
  explicit ChainCover(const Chain<kConvex>& chain) : begin_(chain.begin()), next_(chain.begin()), end_(chain.end()) {}

  bool covers(const Candidate& point) {
    while (next_ != end_ && next_->rate <= point.rate) ++next_;
    if (next_ == begin_) return false;
    ChainPoint& before = next_[-1];
    if (point.distortion >= before.distortion) {
      before.tied = before.tied || sameCost(before, point);
      return true;
    }
    if constexpr (kConvex) return next_ != end_ && aboveChord(before, point, *next_);
    return false;
  }

 private:
  ChainPoint* begin_;
  ChainPoint* next_;
  ChainPoint* end_;
};

// The chain of a union is the chain of the union of the parts' chains. The
// pool comes as a few runs of rising or falling cost (about one per family),
// so each run's chain is built in one pass, leaving out points that the
// chain so far already passes below, and merged into that chain, which stays
// short. On equal points the earlier run goes first, so the chain starts at
// the first cheapest candidate, as the walk does. Returns false, leaving the
// pool as it was, when a later point of the chain has an equal twin: the
// walk's choice between them depends on how it reorders the pool.
template <bool kConvex>
bool reduceByRuns(CandidatePool& pool) {
  std::array<ChainPoint, CandidatePool::kCapacity> buffers[3];
  Chain<kConvex> sofar(buffers[0].data(), buffers[0].data());
  ChainPoint* spare = buffers[2].data();
  const unsigned n = pool.count;
  for (unsigned start = 0; start < n;) {
    ChainCover<kConvex> cover(sofar);
    Chain<kConvex> run(buffers[1].data(), buffers[1].data());
    const auto add = [&](unsigned i) {
      const Candidate& c = pool.items[i];
      if (!cover.covers(c)) run.add({c.rate, c.distortion, static_cast<std::uint16_t>(i), false});
    };
    unsigned end = start + 1;
    if (end < n && cheaper(pool.items[end], pool.items[end - 1])) {
      while (end < n && cheaper(pool.items[end], pool.items[end - 1])) ++end;
      for (unsigned i = end; i-- > start;) add(i);
    } else {
      add(start);
      for (; end < n && !cheaper(pool.items[end], pool.items[end - 1]); ++end) add(end);
    }
    start = end;
    if (run.begin() == run.end()) continue;

    // Points of the chain so far before the run's first stay as they are,
    // and so do those after its last once the merged chain rejoins them.
    ChainPoint* a = sofar.begin();
    while (a != sofar.end() && !cheaper(*run.begin(), *a)) ++a;
    Chain<kConvex> merged(spare, std::copy(sofar.begin(), a, spare));
    ChainPoint* b = run.begin();
    while (a != sofar.end() && b != run.end()) merged.add(cheaper(*b, *a) ? *b++ : *a++);
    for (; b != run.end(); ++b) merged.add(*b);
    for (; a != sofar.end(); ++a) {
      merged.add(*a);
      if (a != sofar.begin() && merged.end() - merged.begin() >= 2 && merged.end()[-1].index == a->index &&
          merged.end()[-2].index == a[-1].index) {
        merged = Chain<kConvex>(merged.begin(), std::copy(a + 1, sofar.end(), merged.end()));
        break;
      }
    }
    spare = sofar.begin();
    sofar = merged;
  }
  for (const ChainPoint* p = sofar.begin() + 1; p < sofar.end(); ++p) {
    if (p->tied) return false;
  }
  CandidatePool result;
  unsigned kept = 0;
  for (const ChainPoint& p : sofar) result.items[kept++] = pool.items[p.index];
  std::copy(result.items.begin(), result.items.begin() + kept, pool.items.begin());
  pool.count = kept;
  return true;
}

void moveCheapestToFront(CandidatePool& pool) {
  const auto begin = pool.items.begin();
  const auto cheapest = std::min_element(begin, begin + pool.count, cheaper<Candidate>);
  std::rotate(begin, cheapest, cheapest + 1);
}

// Keeps the `kept` leading points and continues with the candidates in
// [kept, count), which the caller has narrowed down.
class PoolWalk {
 public:
  explicit PoolWalk(CandidatePool& pool) : pool_(pool), rest_(pool.count) {}
  Candidate& last() { return pool_.items[kept_ - 1]; }
  Candidate* restBegin() { return pool_.items.data() + kept_; }
  Candidate* restEnd() { return pool_.items.data() + rest_; }
  template <typename Predicate>
  void drop(Predicate&& predicate) {
    rest_ = static_cast<unsigned>(std::remove_if(restBegin(), restEnd(), predicate) - pool_.items.data());
  }
  bool restEmpty() const { return rest_ == kept_; }
  void keep(Candidate* chosen) {
    std::swap(pool_.items[kept_], *chosen);
    ++kept_;
  }
  void start() { kept_ = 1; }
  void finish() { pool_.count = kept_; }

 private:
  CandidatePool& pool_;
  unsigned rest_;
  unsigned kept_ = 0;
};

}  // namespace

void reduceToConvexHull(CandidatePool& pool) {
  if (!reduceByRuns<true>(pool)) reduceToConvexHullByWalk(pool);
}

void reduceToConvexHullByWalk(CandidatePool& pool) {
  if (pool.count == 0) return;
  moveCheapestToFront(pool);
  std::uint32_t lowest = pool.items[0].distortion;
  for (unsigned i = 1; i < pool.count; ++i) lowest = std::min(lowest, pool.items[i].distortion);

  PoolWalk walk(pool);
  walk.start();
  while (walk.last().distortion != lowest) {
    const Candidate h = walk.last();
    walk.drop([&](const Candidate& c) { return c.rate < h.rate + 1 || c.distortion >= h.distortion; });
    if (walk.restEmpty()) break;
    // Largest (distortion saved) / (rate spent), compared exactly by cross
    // products; ties go to the smaller rate step.
    Candidate* best = walk.restBegin();
    for (Candidate* c = best + 1; c != walk.restEnd(); ++c) {
      const std::uint64_t savedC = h.distortion - c->distortion, stepC = c->rate - h.rate;
      const std::uint64_t savedB = h.distortion - best->distortion, stepB = best->rate - h.rate;
      const std::uint64_t left = savedC * stepB, right = savedB * stepC;
      if (left > right || (left == right && stepC < stepB)) best = c;
    }
    walk.keep(best);
  }
  walk.finish();
}

void reduceToStaircase(CandidatePool& pool) {
  if (!reduceByRuns<false>(pool)) reduceToStaircaseByWalk(pool);
}

void reduceToStaircaseByWalk(CandidatePool& pool) {
  if (pool.count == 0) return;
  moveCheapestToFront(pool);
  PoolWalk walk(pool);
  walk.start();
  while (walk.last().distortion != 0) {
    const Candidate h = walk.last();
    walk.drop([&](const Candidate& c) { return c.rate < h.rate || c.distortion > h.distortion; });
    Candidate* best = nullptr;
    for (Candidate* c = walk.restBegin(); c != walk.restEnd(); ++c) {
      if (c->rate > h.rate && c->distortion < h.distortion && (!best || cheaper(*c, *best))) best = c;
    }
    if (!best) break;
    walk.keep(best);
  }
  walk.finish();
}

void resampleTo(CandidatePool& pool, unsigned limit) {
  if (pool.count <= limit) return;
  const unsigned n = pool.count;
  for (unsigned k = 1; k < limit; ++k) pool.items[k] = pool.items[k * (n - 1) / (limit - 1)];
  pool.count = limit;
}

}  // namespace movra
