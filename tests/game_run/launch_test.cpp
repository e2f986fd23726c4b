// Launches: the first one shows the tutorial and opens level 1, later ones go straight to the
// menu, and a launch always opens on the menu whatever the last run left in the store.
#include <gtest/gtest.h>

#include "engine/anim/animator.h"
#include "engine/ui/text.h"
#include "game/run/gamemanager.h"
#include "tests/game_run/game_fixture.h"

namespace bb::test {
namespace {

Object* tutorial(Game& g) { return g.find("Main Menu")->child("Tutorial"); }

TEST(Launch, FirstLaunchShowsTheMenuWithTheTutorialAndSecondDoesNot) {
  Saved saved;
  {
    Game first;
    first.frames(2);
    EXPECT_EQ(first.get("LvlUnlocked"), 1);
    EXPECT_EQ(first.get("Tutorial"), 1);
    EXPECT_EQ(first.get("GameOver"), 0);
    ASSERT_NE(tutorial(first), nullptr);
    EXPECT_TRUE(tutorial(first)->active());
    EXPECT_TRUE(first.find("Player")->get<Animator>()->enabled());
    EXPECT_FALSE(first.find("Main Camera")->get<game::gamemanager>()->GameStarted);
    EXPECT_TRUE(first.find("Endless") != nullptr);
    EXPECT_EQ(first.song(), "Blue Groove Deluxe - Harbortone");  // the menu song
    EXPECT_TRUE(first.music().is_playing());
    EXPECT_EQ(first.engine().error_count(), 0);
    saved = first.saved();
  }
  Game second(saved);
  second.frames(2);
  EXPECT_FALSE(tutorial(second)->active());
  EXPECT_EQ(second.get("Tutorial"), 1);
  EXPECT_EQ(second.get("LvlUnlocked"), 1);
}

TEST(Launch, ProgressIsKeptAndARunCutShortOpensOnTheMenu) {
  // The game was closed during a run: "Restart" is still 1.
  Saved saved = {{"Restart", SettingsStore::Kind::Int, 1, 1},
                 {"LvlSelected", SettingsStore::Kind::Int, 5, 5},
                 {"LvlUnlocked", SettingsStore::Kind::Int, 6, 6},
                 {"Tutorial", SettingsStore::Kind::Int, 1, 1}};
  Game g(saved);
  g.frames(2);
  EXPECT_EQ(g.get("Restart"), 0);
  EXPECT_EQ(g.get("LvlUnlocked"), 6);
  EXPECT_FALSE(g.find("Main Camera")->get<game::gamemanager>()->GameStarted);
  EXPECT_EQ(g.find("Power Bar"), nullptr);  // no run under way
}

TEST(Launch, OnlyTheFirstPersistentObjectOfAProcessSurvivesReloads) {
  Game g;
  g.frames(1);
  const ObjectId first = g.find("DontDestroy")->id();
  g.set("Restart", 0);
  g.engine().reload_scene();
  g.frames(2);
  // The reloaded scene's own copy removed itself; the first one is still there.
  int count = 0;
  for (Object* o : g.engine().scene().objects())
    if (o && o->name() == "DontDestroy") ++count;
  EXPECT_EQ(count, 1);
  EXPECT_NE(g.engine().scene().get(first), nullptr);
  // And it cleared "Restart" only once per launch.
  g.set("Restart", 1);
  g.engine().reload_scene();
  g.frames(1);
  EXPECT_EQ(g.get("Restart"), 1);
}

}  // namespace
}  // namespace bb::test
