// How a run ends on the track: a run left alone ends within a minute, the result panel shows, the
// best score is kept only when beaten, Space retries; a jump over a pyramid survives it; a ring
// that slips past untouched ends the run; the finish line completes the level.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/contact.h"
#include "engine/core/errors.h"
#include "engine/ui/text.h"
#include "game/player/player_movement.h"
#include "game/run/gamemanager.h"
#include "game/run/settings_keys.h"
#include "game/track/obstacle_cube.h"
#include "tests/game_track/track_fixture.h"

namespace bb::test {
namespace {

using game::keys::GameOver;

TEST(RunOutcome, RunWithoutInputEndsAndSpaceRetries) {
  // A best score far out of reach stays; none at all is set by the crash.
  struct Case {
    uint64_t seed;
    int best_before;
  } cases[] = {{1, 0}, {1, 1000000}, {4, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE("seed " + std::to_string(c.seed) + " best " + std::to_string(c.best_before));
    Track t(c.seed, {{std::string(game::keys::HighScore), c.best_before}});
    t.start_endless();
    ASSERT_TRUE(t.run_until([&] { return t.setting(GameOver) == 1; }, 60)) << "the run ends within a minute";
    t.frames(1);
    EXPECT_EQ(t.player(), nullptr);
    EXPECT_TRUE(t.find_any("Retry Panel")->active());
    EXPECT_TRUE(t.find_any("HighScorePanel")->active());
    const bool crashed = t.find("BackRemover") != nullptr;  // a missed ring takes "BackRemover" along
    const int best = t.setting(game::keys::HighScore);
    if (c.best_before > 0 || !crashed) {
      EXPECT_EQ(best, c.best_before);
    } else {
      EXPECT_GT(best, 0);
      EXPECT_EQ(std::to_string(best), t.find("Score Points")->get<Text>()->text());
    }

    t.seconds(0.1);
    t.tap_key("space");
    t.frames(2);
    EXPECT_EQ(t.setting(GameOver), 1) << "Space waits half a second";
    t.seconds(0.5);
    t.tap_key("space");
    t.frames(2);
    EXPECT_EQ(t.setting(game::keys::Restart), 1);
    EXPECT_EQ(t.setting(GameOver), 0);
    ASSERT_NE(t.player(), nullptr);
    EXPECT_TRUE(t.player()->get<game::PlayerMovement>()->enabled()) << "the retry starts the run at once";
  }
}

TEST(RunOutcome, JumpOverPyramidSurvivesIt) {
  for (bool jump : {false, true}) {
    SCOPED_TRACE(jump ? "jumping" : "standing");
    Track t;
    t.start_endless(false);
    t.seconds(0.5);
    Object* pyramid = t.place("Piramid3D", {12, 0.3f, 2}, {0, 0, 180});
    const ObjectId id = pyramid->id();
    const float px = t.player()->position().x;
    if (jump) {
      ASSERT_TRUE(t.run_until([&] { return t.scene().get(id)->position().x < px + 3.6f; }, 3));
      t.click();
    }
    // Until the pyramid is well past the character.
    t.run_until([&] { return t.setting(GameOver) == 1 || t.scene().get(id)->position().x < px - 3; }, 4);
    EXPECT_EQ(t.setting(GameOver), jump ? 0 : 1);
    EXPECT_EQ(t.player() != nullptr, jump);
  }
}

int count_named(Track& t, const char* name) {
  int n = 0;
  for (Object* o : t.scene().objects())
    if (o && o->name() == name) ++n;
  return n;
}

TEST(RunOutcome, UntouchedRingAtTheBackEndsTheRun) {
  struct Case {
    const char* what;
    bool touched;
    bool already_over;
    bool ends;
    bool player_gone = false;
  } cases[] = {{"untouched", false, false, true},
               {"flown through", true, false, false},
               {"after the run ended", false, true, false},
               {"with the character gone", false, false, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Track t;
    t.start_endless(false);
    t.seconds(0.3);
    // High above the character, so it slips past.
    Object* ring = t.place("Circle3D", {6, 3.5f, 2}, {0, 335, 0});
    ring->get<game::ObstacleCube>()->Triggered = c.touched;
    if (c.already_over) t.store().set_int(GameOver, 1);
    const ObjectId id = ring->id();
    if (c.player_gone) t.scene().destroy(*t.player());
    t.run_until([&] { return t.scene().get(id) == nullptr || t.setting(GameOver) != c.already_over; }, 3);
    t.frames(1);
    if (c.player_gone) {
      // The ending stops where "Player" is missing: the run is over, the rest stays.
      EXPECT_EQ(t.setting(GameOver), 1);
      EXPECT_TRUE(t.find_any("Retry Panel")->active());
      EXPECT_NE(t.find("BackRemover"), nullptr);
      EXPECT_NE(t.scene().get(id), nullptr);
    } else if (c.ends) {
      EXPECT_EQ(t.setting(GameOver), 1);
      EXPECT_EQ(t.player(), nullptr);
      EXPECT_EQ(t.find("BackRemover"), nullptr);
      EXPECT_TRUE(t.find_any("Retry Panel")->active());
      EXPECT_TRUE(t.find_any("HighScorePanel")->active());
      EXPECT_EQ(t.scene().get(id), nullptr);
      EXPECT_GE(count_named(t, "CrashParticles(Clone)"), 2) << "the ring bursts where it is, and the character";
    } else {
      EXPECT_NE(t.find("BackRemover"), nullptr);
      EXPECT_EQ(t.setting(GameOver), c.already_over ? 1 : 0);
    }
  }
}

TEST(RunOutcome, FinishLineCompletesTheLevel) {
  struct Case {
    int unlocked_before, unlocked_after;
  } cases[] = {{3, 4}, {9, 9}};
  for (const Case& c : cases) {
    Track t(1, {{std::string(game::keys::LvlUnlocked), c.unlocked_before}});
    t.find("Main Camera")->call("StartGame", 3);
    t.seconds(0.3);
    Object* finish = t.find_any("FinishLine");
    ASSERT_NE(finish, nullptr);
    Contact contact;
    contact.other = finish;
    t.movement()->on_trigger(contact);
    t.frames(1);
    EXPECT_EQ(t.setting(GameOver), 1);
    EXPECT_EQ(t.setting(game::keys::LvlUnlocked), c.unlocked_after);
    EXPECT_EQ(t.setting(game::keys::RestartNext), 1);
    EXPECT_EQ(t.player(), nullptr);
    Object* panel = t.find_any("Retry Panel");
    ASSERT_TRUE(panel->active());
    EXPECT_EQ(panel->child("Title")->get<Text>()->text(), "Level Complete");
    EXPECT_EQ(panel->child("Retry Button")->child("Txt1")->get<Text>()->text(), "Next");
  }
}

}  // namespace
}  // namespace bb::test
