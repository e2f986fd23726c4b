// Starting a run from the menu: the song, the schedules and the displays of each kind of run,
// and the padlocks of the level buttons.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/player/player_movement.h"
#include "game/player/player_power.h"
#include "game/run/gamemanager.h"
#include "tests/game_run/game_fixture.h"

namespace bb::test {
namespace {

// Takes a Game built from saved settings out of the menu and into a run, then checks what the
// start left in the settings store, the music and the scene. A run begins here in one of two ways:
// through a menu button or a direct StartGame call, or by storing LvlSelected and Restart before a
// scene reload, which goes straight into the run. Endless is stored as level 0, extreme as 100 and
// the numbered levels as 1 to 16.
const Saved kLaunchedBefore = {{"Tutorial", SettingsStore::Kind::Int, 1, 1},
                               {"LvlUnlocked", SettingsStore::Kind::Int, 1, 1}};

game::gamemanager& manager(Game& g) { return *g.find("Main Camera")->get<game::gamemanager>(); }

// A missing parent or child gives false just as a hidden one does, so a false result alone does
// not show that the object exists.
bool active_child(Game& g, std::string_view parent, std::string_view child) {
  Object* p = g.find(parent);
  Object* c = p ? p->child(child) : nullptr;
  return c && c->active();
}

const std::set<std::string> kFiveSongs = {"Blue Groove Deluxe - Harbortone", "Dub1", "Dub2", "Dub3", "Dub4"};

TEST(RunStart, EndlessFromTheMenuButtonLoopsASongAndCountsScoreAndDiamonds) {
  Game g(kLaunchedBefore);
  g.frames(1);
  const int diamonds = g.get("Diamonds");
  ASSERT_TRUE(g.tap("Endless"));

  EXPECT_TRUE(manager(g).GameStarted);
  EXPECT_EQ(g.get("LvlSelected"), 0);
  EXPECT_EQ(kFiveSongs.count(g.song()), 1u) << g.song();
  EXPECT_TRUE(g.music().loop());
  EXPECT_TRUE(g.music().is_playing());
  EXPECT_TRUE(g.find("Player")->get<game::PlayerMovement>()->enabled());
  for (const char* shown : {"Power Bar", "GetReady", "Score", "Mobile Controls"})
    EXPECT_TRUE(active_child(g, "GUI Settings", shown)) << shown;
  EXPECT_FALSE(active_child(g, "GUI Settings", "ProgressBar"));
  EXPECT_TRUE(active_child(g, "Stuff", "Boost Particles"));
  EXPECT_TRUE(active_child(g, "Boost", "BoostFx"));
  g.quiet_run();

  // A diamond at once, then one every 2 s; ten points a second.
  EXPECT_EQ(g.get("Diamonds"), diamonds + 1);
  const int score = g.get("Score");
  g.seconds(1);
  EXPECT_NEAR(g.get("Score") - score, 10, 1);
  // Sampling half a second after a diamond is due keeps frame rounding out of the count: those at
  // 0 and 2 s make two by 2.5 s, and the one at 4 s makes three by 4.5 s.
  g.seconds(1.5);  // 2.5 s into the run
  EXPECT_EQ(g.get("Diamonds"), diamonds + 2);
  g.seconds(2);  // 4.5 s
  EXPECT_EQ(g.get("Diamonds"), diamonds + 3);
  // With game time stopped no new points arrive during that frame, so the text and the stored
  // score can be compared exactly.
  g.engine().time().scale = 0;  // the text follows the score in the next frame
  g.frames(1);
  EXPECT_EQ(g.find("Score Points")->get<Text>()->text(), std::to_string(g.get("Score")));
  EXPECT_EQ(g.engine().error_count(), 0);
}

TEST(RunStart, TheExtraLifeSpecialStartsWithTwoLives) {
  Game g(kLaunchedBefore);
  g.frames(1);
  // Life is static and outlives this Game. No frame may run between setting it and StartGame,
  // since the menu would overwrite it, and it is cleared afterwards so that later tests do not
  // inherit the second life.
  game::PlayerPower::Life = true;  // the selected skin's special, set each frame in the menu
  g.call("Main Camera", "StartGame", 0);
  game::PlayerPower::Life = false;
  EXPECT_EQ(g.get("Life"), 2);
  Object& bar = *g.find("Power Bar");
  EXPECT_TRUE(bar.child("1")->active());
  EXPECT_TRUE(bar.child("2")->active());
  EXPECT_FALSE(bar.child("3")->active());
  EXPECT_TRUE(manager(g).GameStarted);
}

TEST(RunStart, EndlessAndExtremeRunsDrawEachOfTheFiveSongs) {
  Game g(kLaunchedBefore);
  std::set<std::string> heard;
  // Odd runs are extreme and even ones endless. The loop stops once five different songs have been
  // heard; 24 loads is the limit if some song stays away.
  for (int run = 0; run < 24 && heard.size() < kFiveSongs.size(); ++run) {
    g.set("LvlSelected", run % 2 ? 100 : 0);
    g.set("Restart", 1);
    g.engine().reload_scene();
    g.frames(1);
    ASSERT_TRUE(g.music().loop());
    heard.insert(g.song());
  }
  // Comparing the sets, not just their sizes, also catches a song from outside the five.
  EXPECT_EQ(heard, kFiveSongs);
}

TEST(RunStart, NumberedLevelPlaysItsSongOnceAndShowsTheProgress) {
  Game g(kLaunchedBefore);
  g.frames(1);
  ASSERT_TRUE(g.call("Main Camera", "StartGame", 8));
  g.frames(2);
  EXPECT_EQ(g.get("LvlSelected"), 8);
  EXPECT_EQ(g.song(), "Dub2");
  EXPECT_FALSE(g.music().loop());
  EXPECT_TRUE(g.music().is_playing());
  EXPECT_TRUE(active_child(g, "GUI Settings", "ProgressBar"));
  EXPECT_FALSE(active_child(g, "GUI Settings", "Score"));
  EXPECT_TRUE(active_child(g, "LvlsHolder", "8"));
  EXPECT_FALSE(active_child(g, "LvlsHolder", "7"));
  EXPECT_EQ(g.find("Percentage")->get<Text>()->text(), "0%");
  // The display measured the level's own song, not the menu song it replaced.
  const float length = g.music().clip()->length();
  EXPECT_FLOAT_EQ(g.store().get_float("MusicDuration"), length);
  // The whole-second copy is cut off, not rounded: a clip of 95.7 s would be stored as 95.
  EXPECT_EQ(g.get("MusicDurationInt"), static_cast<int>(length));
  EXPECT_EQ(g.engine().error_count(), 0);
}

TEST(RunStart, EachLevelHasTheSongOfItsGroupOfFour) {
  struct Case {
    int level;
    const char* song;
  };
  // Both ends of each group are tried, where an off-by-one would show: (8 - 1) / 4 is 1, the
  // second song, while (9 - 1) / 4 is 2, the third.
  const Case cases[] = {{1, "Dub1"}, {4, "Dub1"},  {5, "Dub2"},  {8, "Dub2"},
                        {9, "Dub3"}, {12, "Dub3"}, {13, "Dub4"}, {16, "Dub4"}};
  Game g(kLaunchedBefore);
  for (const Case& c : cases) {
    g.set("LvlSelected", c.level);
    g.set("Restart", 1);
    g.engine().reload_scene();
    g.frames(1);
    EXPECT_EQ(g.song(), c.song) << "level " << c.level;
    EXPECT_FALSE(g.music().loop()) << "level " << c.level;
    EXPECT_TRUE(active_child(g, "LvlsHolder", std::to_string(c.level))) << "level " << c.level;
  }
}

TEST(RunStart, LevelButtonsStayLockedUntilTheirLevelIsUnlocked) {
  Saved saved = kLaunchedBefore;
  // The list now holds LvlUnlocked twice; the test relies on the later entry, 3, replacing the
  // earlier 1.
  saved.push_back({"LvlUnlocked", SettingsStore::Kind::Int, 3, 3});
  Game g(saved);
  g.frames(1);
  for (int n = 1; n <= 16; ++n) {
    Object& b = *g.find("Lvl " + std::to_string(n));
    EXPECT_EQ(b.child("Locked")->active(), n > 3) << n;
    EXPECT_EQ(b.get<Button>()->interactable, n <= 3) << n;
  }
  EXPECT_TRUE(g.find("Extreme Level")->child("Locked")->active());

  // The locked buttons must be tried first: once a run has started, GameStarted could no longer
  // show that they did nothing.
  ASSERT_TRUE(g.tap("Lvl 4"));  // locked: nothing happens
  ASSERT_TRUE(g.tap("Extreme Level"));
  EXPECT_FALSE(manager(g).GameStarted);
  ASSERT_TRUE(g.tap("Lvl 3"));
  EXPECT_TRUE(manager(g).GameStarted);
  EXPECT_EQ(g.get("LvlSelected"), 3);
  EXPECT_EQ(g.song(), "Dub1");
}

TEST(RunStart, ExtremeOpensAfterTheLastLevel) {
  Saved saved = kLaunchedBefore;
  // 17 is one past the last numbered level; with 3 unlocked, the test above still finds the
  // padlock on this button.
  saved.push_back({"LvlUnlocked", SettingsStore::Kind::Int, 17, 17});
  Game g(saved);
  g.frames(1);
  EXPECT_FALSE(g.find("Extreme Level")->child("Locked")->active());
  ASSERT_TRUE(g.tap("Extreme Level"));
  EXPECT_TRUE(manager(g).GameStarted);
  EXPECT_EQ(g.get("LvlSelected"), 100);
  EXPECT_TRUE(g.music().loop());
  EXPECT_TRUE(active_child(g, "GUI Settings", "Score"));
}

}  // namespace
}  // namespace bb::test
