// Drawn frames against the rules' frames: how often the rules run and where each picture stands.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "engine/core/frame_pacer.h"

namespace bb {
namespace {

TEST(FramePacer, RulesRunSixtyTimesASecondAtEveryDrawnRate) {
  struct Case {
    int hz;
    const char* pattern;  // rules ran (R) or not (.) in the first drawn frames
  };
  for (const Case& c : {Case{60, "RRRRRR"}, Case{90, "RR.RR.RR."}, Case{120, "R.R.R.R."},
                        Case{144, "R.R.R..R.R.."}}) {
    SCOPED_TRACE(c.hz);
    FramePacer p;
    std::string seen;
    int rules = 0;
    float last_fraction = 0;
    for (int i = 0; i < c.hz * 10; ++i) {
      const FramePacer::Draw d = p.next(1.0 / c.hz);
      if (i < static_cast<int>(std::string(c.pattern).size())) seen += d.run_rules ? 'R' : '.';
      if (d.run_rules) {
        ++rules;
        EXPECT_EQ(d.rules_dt, FramePacer::kRulesFrame);  // exactly, so headless runs repeat
      } else {
        EXPECT_GT(d.fraction, last_fraction);  // the picture moves on between the rules' frames
      }
      // Every drawn frame is its own share of a frame of the rules further on.
      const double expected = std::fmod((i + 1) * 60.0 / c.hz, 1.0);
      EXPECT_NEAR(d.fraction, expected < 1e-6 ? 1.0 : expected, 1e-4) << "drawn frame " << i;
      last_fraction = d.fraction;
    }
    EXPECT_EQ(seen, c.pattern);
    EXPECT_EQ(rules, 600);
  }
}

TEST(FramePacer, SlowDisplaysAndBadTimesNeverStallOrBurst) {
  FramePacer p;
  // 30 drawn frames a second: one frame of the rules each, as long as the gap, newest state shown.
  for (int i = 0; i < 5; ++i) {
    const FramePacer::Draw d = p.next(1.0 / 30);
    EXPECT_TRUE(d.run_rules);
    EXPECT_NEAR(d.rules_dt, 1.0 / 30, 1e-9);
    EXPECT_EQ(d.fraction, 1.0f);
  }
  // Times that are not times count as none: no frame of the rules, the picture stays.
  for (double bad : {-1.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
    const FramePacer::Draw d = p.next(bad);
    EXPECT_FALSE(d.run_rules);
    EXPECT_EQ(d.fraction, 1.0f);
  }
  // A stall is one long frame of the rules (the engine clamps it), not a burst of them.
  const FramePacer::Draw d = p.next(2.0);
  EXPECT_TRUE(d.run_rules);
  EXPECT_NEAR(d.rules_dt, 2.0, 1e-9);
  EXPECT_TRUE(p.next(1.0 / 60).run_rules);
}

}  // namespace
}  // namespace bb
