/*
 * Checks planSequences against the expected plan: the sequence names in writing order, the output
 * frame numbers for each unit type and option set, and which source, weapon and dead-body layers,
 * body offsets and bob each frame uses. Each test passes five positional choices: the unit type,
 * the weapon, a flag seen here to change the stand frames' first layer, and two flags that, set
 * together, add the crouch and flight sequences. framesByNumber flattens the plan, so a frame
 * number planned twice is judged by its last entry.
 */
#include "varnel/sequence_plan.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace varnel {
namespace {

// Shorthands for a source layer numbered n and a weapon layer for a facing; kNull is the default
// LayerRef that empty slots are expected to equal.
LayerRef S(int n) { return {LayerKind::Source, n}; }
LayerRef W(int facing) { return {LayerKind::Weapon, facing}; }
constexpr LayerRef kNull{};

// The last plan entry for each output number, as the files end up on disk.
std::map<int, FrameSpec> framesByNumber(const SequenceChoices& choices) {
  // Later entries overwrite earlier ones. With crouching on, the crouch frame planned as 128
  // replaces the last death frame, which otherwise draws source 267.
  std::map<int, FrameSpec> frames;
  for (const SequenceSpec& sequence : planSequences(choices)) {
    for (const FrameSpec& frame : sequence.frames) frames[frame.outputNumber] = frame;
  }
  return frames;
}

// Every integer from first to last inclusive, so numbers(0, 128) has 129 members.
std::set<int> numbers(int first, int last) {
  std::set<int> result;
  for (int n = first; n <= last; ++n) result.insert(n);
  return result;
}

std::set<int> keys(const std::map<int, FrameSpec>& frames) {
  std::set<int> result;
  for (const auto& [number, frame] : frames) result.insert(number);
  return result;
}

TEST(SequencePlan, NamesTheSequencesInWritingOrder) {
  std::vector<std::string> names;
  for (const SequenceSpec& sequence : planSequences({0, 2, false, true, true})) names.push_back(sequence.name);
  EXPECT_EQ(names, (std::vector<std::string>{"Stand", "Walk", "Fire", "Die", "Dead body", "Crouch", "Crouch fire",
                                             "Hover", "Fly fire"}));
  // Unit types 6 and 7 plan no sequences at all.
  EXPECT_TRUE(planSequences({6, 0, false, false, false}).empty());
  EXPECT_TRUE(planSequences({7, 0, false, false, false}).empty());
}

TEST(SequencePlan, CoversTheFrameNumbersOfEachUnitType) {
  // Types 0 to 4 give frames 0..128 plus the dead body, and type 5 adds eight death frames up to
  // 136. Type 0 with weapon 2 and both extra flags runs to 279.
  std::set<int> basic = numbers(0, 128);
  basic.insert(kDeadBodyFrameNumber);
  for (int type : {0, 1, 2, 3, 4}) EXPECT_EQ(keys(framesByNumber({type, 1, false, false, false})), basic) << type;
  std::set<int> zombie = numbers(0, 136);
  zombie.insert(kDeadBodyFrameNumber);
  EXPECT_EQ(keys(framesByNumber({5, 0, false, false, false})), zombie);
  std::set<int> full = numbers(0, 279);
  full.insert(kDeadBodyFrameNumber);
  EXPECT_EQ(keys(framesByNumber({0, 2, false, true, true})), full);
  // Crouching and flying belong to the first unit type only.
  EXPECT_EQ(keys(framesByNumber({1, 2, false, true, true})), basic);
}

TEST(SequencePlan, StandsAMutonWithARifle) {
  const auto frames = framesByNumber({0, 2, false, false, false});
  const FrameSpec& facing8 = frames.at(0);
  // Stand frame k faces 8 - k, so frame 0 is facing 8 and frame 7 is facing 1. Facing 1's first
  // layer is source 33 while facing 8's is 40.
  EXPECT_EQ(facing8.facing, 8);
  const FrameSpec& facing1 = frames.at(7);
  EXPECT_EQ(facing1.facing, 1);
  EXPECT_EQ(facing1.A, S(33));
  EXPECT_EQ(facing1.B, S(17));
  EXPECT_EQ(facing1.C, S(241));
  EXPECT_EQ(facing1.D, S(249));
  EXPECT_EQ(facing1.W, W(1));
  EXPECT_EQ(frames.at(0).A, S(40));
  // The third flag moves facing 1's first layer to source 268.
  EXPECT_EQ(framesByNumber({0, 2, true, false, false}).at(7).A, S(268));
}

TEST(SequencePlan, TwoHandedWeaponsAimTwoFacingsOnWhenFiring) {
  const auto rifle = framesByNumber({0, 2, false, false, false});
  // Fire facing d starts at frame 6 * (8 - d) + 72.
  EXPECT_EQ(rifle.at(78).facing, 7);
  // With weapon 2, facing 7 shows weapon facing 1 and facing 6 shows weapon facing 8, two facings
  // on with wrap past 8. Frame 114 is facing 1 (6 * 7 + 72), so it shows weapon facing 3 and
  // fourth layer 1 + 256.
  EXPECT_EQ(rifle.at(78).W, W(1));
  EXPECT_EQ(rifle.at(84).facing, 6);
  EXPECT_EQ(rifle.at(84).W, W(8));
  EXPECT_EQ(rifle.at(114).W, W(3));
  EXPECT_EQ(rifle.at(114).D, S(1 + 256));
  const auto pistol = framesByNumber({0, 1, false, false, false});
  // Weapon 1 keeps the body's own facing, 7, and draws 7 + 256; weapon 0 draws 7 + 8 instead.
  EXPECT_EQ(pistol.at(78).W, W(7));
  EXPECT_EQ(pistol.at(78).D, S(7 + 256));
  EXPECT_EQ(framesByNumber({0, 0, false, false, false}).at(78).D, S(7 + 8));
  // The six frames of a facing are one picture.
  for (int k = 0; k < 6; ++k) EXPECT_EQ(rifle.at(72 + k).W, rifle.at(72).W);
}

TEST(SequencePlan, WalksMeasureTheBodyGapExceptForFloatersAndTorsoOnlyUnits) {
  const auto muton = framesByNumber({0, 0, false, false, false});
  // Walk facing 1, step 3 is frame 8 * 7 + 7 + 3.
  const FrameSpec& step = muton.at(66);
  EXPECT_EQ(step.facing, 1);
  EXPECT_EQ(step.B, S(56 + 3));
  EXPECT_EQ(step.C, S(40 + 3));
  EXPECT_EQ(step.D, S(48 + 3));
  EXPECT_TRUE(step.bodyYFromGap);
  // Type 1 takes its second layer from 32 + step and type 4 its third layer from 32 + step, where
  // type 0 uses 56 and 40.
  EXPECT_EQ(framesByNumber({1, 0, false, false, false}).at(66).B, S(32 + 3));
  EXPECT_EQ(framesByNumber({4, 0, false, false, false}).at(66).C, S(32 + 3));

  // For type 2, steps 1..5 draw source 24 + step with third layer 76 and a fixed list of vertical
  // offsets instead of a measured gap. Steps 6..8 are left blank.
  const auto floater = framesByNumber({2, 2, false, false, false});
  const std::vector<int> bodyY = {0, -1, -2, -2, -1};
  for (int s = 1; s <= 5; ++s) {
    EXPECT_EQ(floater.at(63 + s).A, S(24 + s));
    EXPECT_EQ(floater.at(63 + s).C, S(1 + 75));
    EXPECT_EQ(floater.at(63 + s).bodyY, bodyY[static_cast<std::size_t>(s - 1)]);
  }
  for (int s = 6; s <= 8; ++s) {
    const FrameSpec& empty = floater.at(63 + s);
    EXPECT_EQ(empty.A, kNull);
    EXPECT_EQ(empty.W, kNull);
    EXPECT_EQ(empty.C, kNull);
  }
  // Type 3 draws only its first layer, from 8 + step, and measures no gap.
  const auto civilian = framesByNumber({3, 2, false, false, false});
  EXPECT_EQ(civilian.at(66).A, S(8 + 3));
  EXPECT_EQ(civilian.at(66).C, kNull);
  EXPECT_FALSE(civilian.at(66).bodyYFromGap);
}

TEST(SequencePlan, DeathsAndTheDeadBody) {
  const auto muton = framesByNumber({0, 2, false, false, false});
  // Type 0's death frames 120..122 repeat source 265 and 123 moves to 266. The last, 128, shows
  // 267 with no weapon.
  EXPECT_EQ(muton.at(120).A, S(265));
  EXPECT_EQ(muton.at(122).A, S(265));
  EXPECT_EQ(muton.at(123).A, S(266));
  EXPECT_EQ(muton.at(128).A, S(267));
  EXPECT_EQ(muton.at(128).W, kNull);
  EXPECT_EQ(muton.at(kDeadBodyFrameNumber).A, (LayerRef{LayerKind::DeadBody, 0}));
  // For the other types, frame 126 draws the listed first death source + 2; for type 2 that is 65
  // + 2 = 67.
  const std::map<int, int> firstDeathFrame = {{1, 97}, {2, 65}, {3, 73}, {4, 225}};
  for (const auto& [type, first] : firstDeathFrame) EXPECT_EQ(framesByNumber({type, 0, false, false, false}).at(126).A, S(first + 2));
  const auto zombie = framesByNumber({5, 0, false, false, false});
  // Type 5's seventeen death frames 120..136 step through sources 73..89 one by one.
  for (int i = 0; i <= 16; ++i) EXPECT_EQ(zombie.at(120 + i).A, S(73 + i));
}

TEST(SequencePlan, CrouchingReplacesTheLastDeathFrameAndFlyingBobs) {
  const auto frames = framesByNumber({0, 2, false, true, true});
  // Crouch facing 8 sits at 128 with the body 4 pixels down. Crouch facing 1 ends at 183 and, with
  // the rifle, shows weapon facing 3.
  const FrameSpec& crouch8 = frames.at(128);
  EXPECT_EQ(crouch8.facing, 8);
  EXPECT_EQ(crouch8.B, S(32));
  EXPECT_EQ(crouch8.bodyY, 4);
  EXPECT_EQ(frames.at(183).facing, 1);
  EXPECT_EQ(frames.at(183).bodyY, 4);
  EXPECT_EQ(frames.at(183).W, W(3));
  // Frames 184..189 bob through 0, 1, 2, 1, 0, -1 with second layer 283, while 232..237 stay at
  // bob 0. The last frame, 279, draws fourth layer 1 + 256.
  const std::vector<int> bob = {0, 1, 2, 1, 0, -1};
  for (int k = 0; k < 6; ++k) {
    EXPECT_EQ(frames.at(184 + k).bob, bob[static_cast<std::size_t>(k)]);
    EXPECT_EQ(frames.at(184 + k).B, S(8 + 275));
    EXPECT_EQ(frames.at(232 + k).bob, 0);
  }
  EXPECT_EQ(frames.at(279).D, S(1 + 256));
}

}  // namespace
}  // namespace varnel
