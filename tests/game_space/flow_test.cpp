// The way into and out of the space mode, and its autopilot playing whole games.
#include <gtest/gtest.h>

#include <sstream>

#include "app/space_autopilot_run.h"
#include "tests/game_space/space_fixture.h"

namespace bb::test {
namespace {

// After Retry the scene name is "space" again, so the name alone cannot show a reload; the missing
// Retry Panel does, as it was switched on in the scene left behind.
TEST(SpaceFlow, TheMenuLeadsToTheModeItsPanelRetriesAndHomeComesBack) {
  Game g;
  g.frames(2);
  ASSERT_TRUE(g.tap("Space"));
  EXPECT_EQ(g.engine().scene_name(), "space");
  EXPECT_NE(g.find("SpawnSpikes"), nullptr);
  g.find("GUI Settings")->child("Retry Panel")->set_active(true);  // as a spike would show it
  g.frames(1);
  ASSERT_TRUE(g.tap("Retry Button"));
  EXPECT_EQ(g.engine().scene_name(), "space");
  EXPECT_EQ(g.find("Retry Panel"), nullptr) << "a fresh game";
  g.find("GUI Settings")->child("Retry Panel")->set_active(true);
  g.frames(1);
  ASSERT_TRUE(g.tap("Home Button"));
  EXPECT_EQ(g.engine().scene_name(), "main");
  EXPECT_NE(g.find("Main Menu"), nullptr);
  EXPECT_NE(g.find("Endless"), nullptr) << "the menu, not a run";
}

// Runs made through this helper differ only in seed and length, so a difference between two
// results comes from one of those.
app::SpaceAutopilotResult play(unsigned long long seed, double seconds) {
  app::Options o;
  o.headless = true;
  o.seed = seed;
  o.seconds = seconds;
  return app::play_space_autopilot(o);
}

TEST(SpaceFlow, TheAutopilotPlaysASeededMinuteAndScoresTheSameEachTime) {
  const app::SpaceAutopilotResult first = play(4, 60);
  EXPECT_EQ(first.errors, 0);
  EXPECT_GT(first.score, 0);
  EXPECT_GT(first.tethers, 0);
  EXPECT_DOUBLE_EQ(first.seconds, 60);
  const app::SpaceAutopilotResult again = play(4, 60);
  // Comparing the printed text covers each value print_result writes, not just the three checked
  // above.
  std::ostringstream a, b;
  app::print_result(first, a);
  app::print_result(again, b);
  EXPECT_EQ(a.str(), b.str());
  // Another seed is another game.
  std::ostringstream c;
  // Guards against a run that ignores its seed, which would pass the repeat check just as well.
  app::print_result(play(3, 60), c);
  EXPECT_NE(a.str(), c.str());
}

}  // namespace
}  // namespace bb::test
