#include "zetutil/media/palette/palette_change_minimiser.h"

#include <algorithm>
#include <cmath>

namespace zet {
namespace {

// Distances are kept in 16 bits: anything farther than 327.67 counts as
// 327.68.
constexpr std::uint32_t kFarthest = 32768;

struct Problem {
  std::uint32_t colours = 0, slots = 0;
  std::vector<std::uint32_t> distance;  // colour-major, 100 x the Euclidean distance, rounded
  std::vector<std::uint64_t> weight;    // per slot

  std::uint32_t d(std::uint32_t colour, std::uint32_t slot) const { return distance[std::size_t{colour} * slots + slot]; }
  std::uint64_t cost(std::uint32_t colour, std::uint32_t slot) const { return weight[slot] * d(colour, slot); }
};

std::uint32_t numberDifference(std::uint32_t colour, std::uint32_t slot) {
  return colour > slot ? colour - slot : slot - colour;
}

// One greedy placement. `byColour`: every unplaced colour finds its
// cheapest free slot and the colour whose cheapest is dearest is placed;
// otherwise the mirror image over slots. The result maps slots to colours
// (-1: the slot keeps its old colour).
std::vector<int> greedyPlacement(const Problem& problem, bool byColour) {
  // The side that chooses ("owner") and the side chosen from ("other").
  const std::uint32_t owners = byColour ? problem.colours : problem.slots;
  const std::uint32_t others = byColour ? problem.slots : problem.colours;
  auto colourOf = [&](std::uint32_t owner, std::uint32_t other) { return byColour ? owner : other; };
  auto slotOf = [&](std::uint32_t owner, std::uint32_t other) { return byColour ? other : owner; };
  std::vector<bool> ownerDone(owners, false), otherTaken(others, false);
  std::vector<std::uint32_t> choice(owners, 0);
  std::vector<bool> choiceValid(owners, false);

  // Whether (owner, a) is a better choice for `owner` than (owner, b): cheaper,
  // then on the larger weight, the smaller distance, the smaller number
  // difference, the lower index.
  auto better = [&](std::uint32_t owner, std::uint32_t a, std::uint32_t b) {
    const std::uint32_t ca = colourOf(owner, a), sa = slotOf(owner, a);
    const std::uint32_t cb = colourOf(owner, b), sb = slotOf(owner, b);
    const std::uint64_t costA = problem.cost(ca, sa), costB = problem.cost(cb, sb);
    if (costA != costB) return costA < costB;
    if (problem.weight[sa] != problem.weight[sb]) return problem.weight[sa] > problem.weight[sb];
    if (problem.d(ca, sa) != problem.d(cb, sb)) return problem.d(ca, sa) < problem.d(cb, sb);
    const std::uint32_t na = numberDifference(ca, sa), nb = numberDifference(cb, sb);
    if (na != nb) return na < nb;
    return a < b;
  };

  std::vector<int> placed(problem.slots, -1);
  std::uint32_t left = std::min(owners, others);
  while (left-- > 0) {
    // A cached choice stays the best while its partner is free: taking
    // another partner never changes which free one is best.
    for (std::uint32_t owner = 0; owner < owners; ++owner) {
      if (ownerDone[owner] || (choiceValid[owner] && !otherTaken[choice[owner]])) continue;
      bool found = false;
      for (std::uint32_t other = 0; other < others; ++other) {
        if (otherTaken[other]) continue;
        if (!found || better(owner, other, choice[owner])) choice[owner] = other;
        found = true;
      }
      choiceValid[owner] = true;
    }
    // The owner whose cheapest choice is dearest goes first; on equal cost
    // the smaller distance, the smaller number difference, the earlier one.
    int chosen = -1;
    for (std::uint32_t owner = 0; owner < owners; ++owner) {
      if (ownerDone[owner]) continue;
      if (chosen < 0) {
        chosen = static_cast<int>(owner);
        continue;
      }
      const std::uint32_t best = static_cast<std::uint32_t>(chosen);
      const std::uint32_t c = colourOf(owner, choice[owner]), s = slotOf(owner, choice[owner]);
      const std::uint32_t bc = colourOf(best, choice[best]), bs = slotOf(best, choice[best]);
      const std::uint64_t cost = problem.cost(c, s), bestCost = problem.cost(bc, bs);
      if (cost != bestCost) {
        if (cost > bestCost) chosen = static_cast<int>(owner);
        continue;
      }
      if (problem.d(c, s) != problem.d(bc, bs)) {
        if (problem.d(c, s) < problem.d(bc, bs)) chosen = static_cast<int>(owner);
        continue;
      }
      if (numberDifference(c, s) < numberDifference(bc, bs)) chosen = static_cast<int>(owner);
    }
    const std::uint32_t owner = static_cast<std::uint32_t>(chosen);
    ownerDone[owner] = true;
    otherTaken[choice[owner]] = true;
    placed[slotOf(owner, choice[owner])] = static_cast<int>(colourOf(owner, choice[owner]));
  }
  return placed;
}

std::uint64_t totalChange(const Problem& problem, const std::vector<int>& placed) {
  std::uint64_t total = 0;
  for (std::uint32_t slot = 0; slot < problem.slots; ++slot) {
    if (placed[slot] >= 0) total += problem.cost(static_cast<std::uint32_t>(placed[slot]), slot);
  }
  return total;
}

}  // namespace

void placeWithFewestChanges(const std::vector<Rgb>& colours, std::uint8_t* palette, std::uint32_t first,
                            std::uint32_t count, const std::uint64_t* weights, GFileCallback callback) {
  if (callback) callback("Minimizing palette changes...", 1);
  Problem problem;
  problem.colours = static_cast<std::uint32_t>(std::min<std::size_t>(colours.size(), count));
  problem.slots = count;
  problem.weight.assign(weights + first, weights + first + count);
  problem.distance.resize(std::size_t{problem.colours} * count);
  for (std::uint32_t c = 0; c < problem.colours; ++c) {
    for (std::uint32_t s = 0; s < count; ++s) {
      const std::uint8_t* old = palette + 3 * (first + s);
      int squares = 0;
      for (int channel = 0; channel < 3; ++channel) {
        const int difference = colours[c][channel] - old[channel];
        squares += difference * difference;
      }
      const auto distance = static_cast<std::uint32_t>(std::lround(100.0 * std::sqrt(double(squares))));
      problem.distance[std::size_t{c} * count + s] = distance > 32767 ? kFarthest : distance;
    }
  }
  const std::vector<int> byColour = greedyPlacement(problem, true);
  const std::vector<int> bySlot = greedyPlacement(problem, false);
  const std::vector<int>& placed = totalChange(problem, byColour) < totalChange(problem, bySlot) ? byColour : bySlot;
  for (std::uint32_t s = 0; s < count; ++s) {
    if (placed[s] >= 0) std::copy_n(colours[static_cast<std::size_t>(placed[s])].data(), 3, palette + 3 * (first + s));
  }
}

}  // namespace zet
