// The end of a run and the ways out of it: the clean-up and the music fade, the Space key, retry,
// next level and home, each through a reload of the scene.
#include <gtest/gtest.h>

#include "game/run/gamemanager.h"
#include "tests/game_run/game_fixture.h"

namespace bb::test {
namespace {

const Saved kLaunchedBefore = {{"Tutorial", SettingsStore::Kind::Int, 1, 1},
                               {"LvlUnlocked", SettingsStore::Kind::Int, 16, 16}};

game::gamemanager& manager(Game& g) { return *g.find("Main Camera")->get<game::gamemanager>(); }

// A game with a run of `level` under way for a second.
void start(Game& g, int level) {
  g.frames(1);
  ASSERT_TRUE(g.call("Main Camera", "StartGame", level));
  g.quiet_run();
  g.seconds(1);
}

TEST(RunEnd, GameOverRemovesTheBarsStopsTheCountersAndFadesTheMusic) {
  Game g(kLaunchedBefore);
  start(g, 0);
  g.set("GameOver", 1);
  g.frames(1);
  EXPECT_EQ(g.find("Power Bar"), nullptr);
  EXPECT_EQ(g.find("Mobile Controls"), nullptr);
  EXPECT_NE(g.find_any("Mobile Controls"), nullptr);  // hidden, not removed
  const int score = g.get("Score"), diamonds = g.get("Diamonds");

  g.seconds(0.5);
  EXPECT_NEAR(g.music().pitch(), 0.5f, 0.05f);
  EXPECT_NEAR(g.music().volume(), 0.5f, 0.05f);
  g.seconds(0.6);
  EXPECT_EQ(g.music().pitch(), 0.0f);
  EXPECT_EQ(g.music().volume(), 0.0f);
  g.seconds(2);
  EXPECT_EQ(g.get("Score"), score);
  EXPECT_EQ(g.get("Diamonds"), diamonds);
  EXPECT_EQ(g.engine().error_count(), 0);
}

TEST(RunEnd, TheProgressBarGoesAtTheEndOfANumberedLevel) {
  Game g(kLaunchedBefore);
  start(g, 6);
  ASSERT_NE(g.find("ProgressBar"), nullptr);
  g.set("GameOver", 1);
  g.frames(1);
  EXPECT_EQ(g.find("ProgressBar"), nullptr);
  EXPECT_EQ(g.find_any("ProgressBar"), nullptr);
}

TEST(RunEnd, SpaceRestartsTheSameLevelFromHalfASecondAfterTheEnd) {
  Game g(kLaunchedBefore);
  start(g, 5);
  g.press_key("space");  // during the run: nothing
  EXPECT_EQ(g.get("Restart"), 0);

  g.set("GameOver", 1);
  g.seconds(0.3);
  g.press_key("space");  // too early
  EXPECT_EQ(g.get("GameOver"), 1);
  EXPECT_EQ(g.get("GameOverSpace"), 0);
  g.seconds(0.3);
  EXPECT_EQ(g.get("GameOverSpace"), 1);
  g.press_key("space");

  // A new scene, straight into a run of the same level.
  EXPECT_EQ(g.get("Restart"), 1);
  EXPECT_EQ(g.get("GameOver"), 0);
  EXPECT_EQ(g.get("GameOverSpace"), 0);
  EXPECT_TRUE(manager(g).GameStarted);
  EXPECT_EQ(g.get("LvlSelected"), 5);
  EXPECT_EQ(g.song(), "Dub2");
  EXPECT_EQ(g.music().pitch(), 1.0f);
  EXPECT_NE(g.find("ProgressBar"), nullptr);
  EXPECT_EQ(g.engine().error_count(), 0);
}

TEST(RunEnd, TheRetryButtonOfTheResultPanelRestarts) {
  Game g(kLaunchedBefore);
  start(g, 0);
  g.set("GameOver", 1);
  g.frames(1);
  g.find_any("Retry Panel")->set_active(true);  // shown by whatever ended the run
  ASSERT_TRUE(g.tap("Retry Button"));
  EXPECT_EQ(g.get("Restart"), 1);
  EXPECT_EQ(g.get("GameOver"), 0);
  EXPECT_TRUE(manager(g).GameStarted);
  EXPECT_EQ(g.get("LvlSelected"), 0);
}

TEST(RunEnd, HomeWhilePausedReturnsToTheMenuAtFullSpeed) {
  Game g(kLaunchedBefore);
  start(g, 0);
  g.engine().time().scale = 0;
  ASSERT_TRUE(g.call("Main Camera", "Home"));
  g.frames(1);
  EXPECT_EQ(g.engine().time().scale, 1.0f);
  EXPECT_EQ(g.get("Restart"), 0);
  EXPECT_FALSE(manager(g).GameStarted);
  EXPECT_EQ(g.find("Power Bar"), nullptr);
  EXPECT_NE(g.find("Endless"), nullptr);
  // The menu runs: a retry from here starts nothing until a button is pressed.
  g.seconds(1);
  EXPECT_FALSE(manager(g).GameStarted);
}

TEST(RunEnd, ContinueOnlyRestoresFullSpeed) {
  Game g(kLaunchedBefore);
  start(g, 0);
  g.quiet_run();
  Object* pause = g.find_any("Pause");
  ASSERT_NE(pause, nullptr);
  pause->set_active(true);
  g.engine().time().scale = 0;
  ASSERT_TRUE(g.call("Main Camera", "Continue"));
  EXPECT_EQ(g.engine().time().scale, 1.0f);
  EXPECT_TRUE(pause->active()) << "the overlay is left to the control (its own Continue hides it)";
  EXPECT_TRUE(manager(g).GameStarted);
}

TEST(RunEnd, ACompletedLevelGoesOnToTheNextAndTheLastOneToExtreme) {
  struct Case {
    int finished;
    int next;
    const char* song;
    bool loops;
  };
  const Case cases[] = {{3, 4, "Dub1", false}, {4, 5, "Dub2", false}, {15, 16, "Dub4", false}};
  Game g(kLaunchedBefore);
  for (const Case& c : cases) {
    g.set("LvlSelected", c.finished);
    g.set("RestartNext", 1);
    ASSERT_TRUE(g.call("Main Camera", "Restart"));
    g.frames(1);
    EXPECT_EQ(g.get("LvlSelected"), c.next) << c.finished;
    EXPECT_EQ(g.get("RestartNext"), 0) << c.finished;
    EXPECT_EQ(g.song(), c.song) << c.finished;
    EXPECT_EQ(g.music().loop(), c.loops) << c.finished;
    EXPECT_NE(g.find("LvlsHolder")->child(std::to_string(c.next)), nullptr);
    EXPECT_TRUE(g.find("LvlsHolder")->child(std::to_string(c.next))->active()) << c.finished;
  }
  // After level 16 the extreme mode follows.
  g.set("LvlSelected", 16);
  g.set("RestartNext", 1);
  ASSERT_TRUE(g.call("Main Camera", "Restart"));
  g.frames(1);
  EXPECT_EQ(g.get("LvlSelected"), 100);
  EXPECT_TRUE(manager(g).GameStarted);
  EXPECT_TRUE(g.music().loop());
  EXPECT_NE(g.find("Score"), nullptr);
  EXPECT_EQ(g.engine().error_count(), 0);
}

TEST(RunEnd, AnUnconsumedNextLevelWaitsForTheNextRetry) {
  // Level 3 completed, then home; level 1 from the menu, a crash and a retry: level 2.
  Game g(kLaunchedBefore);
  g.set("RestartNext", 1);
  start(g, 1);
  g.set("GameOver", 1);
  ASSERT_TRUE(g.call("Main Camera", "Restart"));
  g.frames(1);
  EXPECT_EQ(g.get("LvlSelected"), 2);
  EXPECT_EQ(g.get("RestartNext"), 0);
}

}  // namespace
}  // namespace bb::test
