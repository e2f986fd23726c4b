#include <gtest/gtest.h>

#include <set>

#include "engine/core/engine.h"
#include "engine/core/random.h"

namespace bb {
namespace {

TEST(Random, IntegerDrawsCoverBothEndsAndNothingElse) {
  struct Case {
    int lo, hi;
  };
  for (Case c : {Case{0, 8}, Case{5, 7}, Case{1, 2}, Case{0, 4}, Case{3, 3}}) {
    Random r(7);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) seen.insert(r.int_inclusive(c.lo, c.hi));
    EXPECT_EQ(*seen.begin(), c.lo);
    EXPECT_EQ(*seen.rbegin(), c.hi);
    EXPECT_EQ(static_cast<int>(seen.size()), c.hi - c.lo + 1);
  }
  Random r(1);
  EXPECT_EQ(r.int_inclusive(4, 2), 4);  // an empty range gives its low end
}

TEST(Random, FloatDrawsStayInsideTheClosedRange) {
  Random r(3);
  float lo = 1e9f, hi = -1e9f;
  for (int i = 0; i < 20000; ++i) {
    float f = r.float_inclusive(0.15f, 0.5f);
    lo = std::min(lo, f);
    hi = std::max(hi, f);
  }
  EXPECT_GE(lo, 0.15f);
  EXPECT_LE(hi, 0.5f);
  EXPECT_LT(lo, 0.151f);
  EXPECT_GT(hi, 0.499f);
}

TEST(Random, TheLooksGeneratorIsASequenceOfItsOwnFromTheSameSeed) {
  Engine a(EngineConfig{.seed = 7}), b(EngineConfig{.seed = 7});
  // The two sequences differ, and drawing from the looks' generator leaves the game's untouched.
  int same_as_game = 0;
  for (int i = 0; i < 8; ++i) same_as_game += a.looks_random().next_u32() == b.random().next_u32();
  EXPECT_EQ(same_as_game, 0);
  Engine untouched(EngineConfig{.seed = 7});
  for (int i = 0; i < 8; ++i) EXPECT_EQ(a.random().next_u32(), untouched.random().next_u32());
  // Reseeding sets both as a new engine with that seed has them.
  a.reseed(3);
  Engine fresh(EngineConfig{.seed = 3});
  EXPECT_EQ(a.random().next_u32(), fresh.random().next_u32());
  EXPECT_EQ(a.looks_random().next_u32(), fresh.looks_random().next_u32());
}

}  // namespace
}  // namespace bb
