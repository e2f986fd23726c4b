#include <gtest/gtest.h>

#include <set>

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

}  // namespace
}  // namespace bb
