// The autopilot plays the endless mode through the player's inputs: it must last a minute on
// nearly every track, and the same seed must play the same run.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "app/autopilot_run.h"
#include "game/run/dont_destroy_set_up.h"

namespace bb::test {
namespace {

app::AutopilotResult play(uint64_t seed, double seconds) {
  game::DontDestroySetUP::created = false;
  app::Options o;
  o.headless = true;
  o.autopilot = true;
  o.level = 0;
  o.seed = seed;
  o.seconds = seconds;
  return app::play_autopilot_run(o);
}

TEST(Autopilot, SurvivesAMinuteOfEndlessOnNineSeedsOfTen) {
  int survived = 0;
  std::string lines;
  for (uint64_t seed = 1; seed <= 10; ++seed) {
    app::AutopilotResult r = play(seed, 60);
    std::ostringstream line;
    app::print_result(r, line);
    lines += line.str();
    EXPECT_EQ(r.errors, 0) << line.str();
    if (r.survived) {
      ++survived;
      EXPECT_DOUBLE_EQ(r.seconds, 60);
      EXPECT_GE(r.score, 600) << "ten points a second";
      EXPECT_GT(r.jumps, 10);
    }
  }
  EXPECT_GE(survived, 9) << lines;
}

TEST(Autopilot, SameSeedSameRunAndTheLine) {
  app::AutopilotResult a = play(5, 15), b = play(5, 15);
  EXPECT_EQ(a.score, b.score);
  EXPECT_EQ(a.jumps, b.jumps);
  EXPECT_EQ(a.diamonds, b.diamonds);
  std::ostringstream line;
  app::print_result(a, line);
  EXPECT_EQ(line.str().rfind("run level=0 seed=5 seconds=15.00 survived=", 0), 0u) << line.str();
}

}  // namespace
}  // namespace bb::test
