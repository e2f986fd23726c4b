// Attempts and best share per level, the labels that show them, the instant retry, and old saves.
#include <gtest/gtest.h>

#include <string>

#include "engine/ui/text.h"
#include "game/progress/progress_keys.h"
#include "game/progress/record_label.h"
#include "game/run/gamemanager.h"
#include "game/run/modes_locked.h"
#include "game/run/settings_keys.h"
#include "tests/game_run/game_fixture.h"

namespace bb::test {
namespace {

namespace keys = game::keys;

std::string text_of(Object* o) {
  const Text* t = o ? o->get<Text>() : nullptr;
  return t ? t->text() : "<none>";
}

std::string child_text(Game& g, std::string_view parent, std::string_view child) {
  Object* p = g.find_any(parent);
  return text_of(p ? p->child(child) : nullptr);
}

bool run_on(Game& g) { return g.find("Main Camera")->get<game::gamemanager>()->GameStarted; }

// A crash of the character, as a deadly piece causes it.
void crash(Game& g) {
  if (Object* player = g.find_any("Player")) player->set_active(true);  // back from quiet_run
  ASSERT_TRUE(g.call("Player", "GameOver"));
  g.frames(2);
}

// From the menu into a run of the control's mode that nothing but the run flow ends.
bool quiet_run_from(Game& g, std::string_view control) {
  g.frames(1);
  if (!g.tap(control)) return false;
  g.quiet_run();
  return true;
}

Saved opened_to(int level) { return {{std::string(keys::LvlUnlocked), SettingsStore::Kind::Int, level, 0}}; }

TEST(RunRecord, CountsEachRunOnceKeepsTheBestAndSurvivesARelaunch) {
  Saved saved;
  {
    Game g(opened_to(3));
    ASSERT_TRUE(quiet_run_from(g, "Lvl 2"));
    g.seconds(12);
    EXPECT_EQ(g.get(keys::Attempts(2)), 1) << "counted once, not per frame";
    crash(g);
    const int best = g.get(keys::BestPct(2));
    EXPECT_GT(best, 5);
    EXPECT_LT(best, 20);
    EXPECT_EQ(child_text(g, "Retry Panel", "Record"), "Best " + std::to_string(best) + " %   Attempt 1");
    EXPECT_TRUE(g.find("New Best")) << "the first run beats nothing stored";
    saved = g.saved();
  }
  // The next launch shows it on the level's button and counts the next run on top.
  Game g(saved);
  const int best = g.get(keys::BestPct(2));
  EXPECT_EQ(child_text(g, "Lvl 2", "Record"), std::to_string(best) + "%  x1");
  EXPECT_EQ(child_text(g, "Lvl 3", "Record"), "") << "no attempt yet, no label";
  ASSERT_TRUE(quiet_run_from(g, "Lvl 2"));
  g.seconds(3);
  crash(g);
  EXPECT_EQ(g.get(keys::Attempts(2)), 2);
  EXPECT_EQ(g.get(keys::BestPct(2)), best) << "a shorter run keeps the best";
  EXPECT_FALSE(g.find("New Best"));
  EXPECT_EQ(child_text(g, "Retry Panel", "Record"), "Best " + std::to_string(best) + " %   Attempt 2");
}

TEST(RunRecord, EndlessAndPracticeRunsCountNoAttempt) {
  Game g(opened_to(3));
  ASSERT_TRUE(quiet_run_from(g, "Endless"));
  g.seconds(2);
  EXPECT_EQ(g.get(keys::Attempts(0)), 0);
  g.call("Main Camera", "Home");
  g.frames(2);
  g.set(keys::Practice, 1);
  g.frames(1);
  ASSERT_TRUE(g.tap("Lvl 1"));
  g.seconds(2);
  EXPECT_EQ(g.get(keys::Attempts(1)), 0);
  EXPECT_EQ(g.get(keys::BestPct(1)), 0);
}

TEST(RecordLabel, ShowsWhatWasReachedAndClampsBadValues) {
  struct Case {
    int level, attempts, best, high;
    std::string want;
  };
  const Case cases[] = {
      {3, 0, 0, 0, ""},               // never tried
      {3, 12, 73, 0, "73%  x12"},
      {3, 4, 250, 0, "100%  x4"},     // a saved value out of range shows in range
      {3, 4, -7, 0, "0%  x4"},
      {3, -2, 50, 0, ""},             // a negative count is no attempt
      {0, 0, 0, 0, ""},               // endless without a score
      {0, 0, 0, 1234, "BEST 1234"},
      {100, 0, 0, 88, "BEST 88"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(game::RecordLabel::text_for(c.level, c.attempts, c.best, c.high), c.want) << c.level << "/" << c.attempts;
}

TEST(RecordLabel, ModeButtonsShowTheirBestScores) {
  Game g({{std::string(keys::HighScore), SettingsStore::Kind::Int, 321, 0},
          {std::string(keys::HighScoreX), SettingsStore::Kind::Int, 45, 0}});
  EXPECT_EQ(child_text(g, "Endless", "Record"), "BEST 321");
  EXPECT_EQ(child_text(g, "Extreme Level", "Record"), "BEST 45");
}

// The menu's labels and padlocks stay active off screen through a run, resting while nothing they
// show changes; what a run changes is on them, and a change made while the menu shows reaches
// them at the next frame.
TEST(RecordLabel, MenuButtonsRestThroughARunAndShowWhatItChanged) {
  Game g(opened_to(2));
  ASSERT_TRUE(quiet_run_from(g, "Lvl 2"));
  g.seconds(3);
  int resting = 0, awake = 0;
  for (Object* o : g.engine().scene().objects())
    if (o && o->active())
      for (Behaviour* b : {static_cast<Behaviour*>(o->get<game::RecordLabel>()),
                           static_cast<Behaviour*>(o->get<game::ModesLocked>())})
        if (b) ++(b->asleep() ? resting : awake);
  EXPECT_EQ(awake, 0);
  EXPECT_EQ(resting, 18 + 17) << "a label on each level and mode button, a padlock on each but endless";
  crash(g);
  const std::string shown = std::to_string(g.get(keys::BestPct(2))) + "%  x1";
  EXPECT_EQ(child_text(g, "Lvl 2", "Record"), shown) << "the run's end reaches the hidden label";
  g.call("Main Camera", "Home");
  g.frames(2);
  ASSERT_FALSE(run_on(g));
  EXPECT_EQ(child_text(g, "Lvl 2", "Record"), shown);
  Object* lvl3 = g.find("Lvl 3");
  ASSERT_TRUE(lvl3);
  EXPECT_TRUE(lvl3->child("Locked")->active_self());
  g.set(keys::LvlUnlocked, 3);
  g.set(keys::Attempts(3), 4);
  g.frames(1);
  EXPECT_FALSE(lvl3->child("Locked")->active_self());
  EXPECT_EQ(child_text(g, "Lvl 3", "Record"), "0%  x4");
}

TEST(InstantRetry, RKeyRetriesTheSameLevelAtOnceMidRunAndAfterIt) {
  // "RestartNext" left at 1 by an earlier completed level must not make "R" skip ahead.
  Saved saved = opened_to(5);
  saved.push_back({std::string(keys::RestartNext), SettingsStore::Kind::Int, 1, 0});
  Game g(saved);
  ASSERT_TRUE(quiet_run_from(g, "Lvl 3"));
  g.seconds(1);
  g.press_key("r");
  g.frames(1);
  EXPECT_TRUE(run_on(g)) << "the retry starts a run at once, without the menu";
  EXPECT_EQ(g.get(keys::LvlSelected), 3);
  EXPECT_EQ(g.get(keys::Attempts(3)), 2);
  EXPECT_EQ(g.get(keys::GameOver), 0);

  // After a crash "R" acts at once, before the 0.5 s the Space key waits for.
  crash(g);
  g.press_key("r");
  g.frames(1);
  EXPECT_TRUE(run_on(g));
  EXPECT_EQ(g.get(keys::Attempts(3)), 3);
  EXPECT_EQ(g.get(keys::GameOver), 0);
}

TEST(InstantRetry, DoesNothingInTheMenu) {
  Game g(opened_to(2));
  g.frames(2);
  g.press_key("r");
  g.frames(2);
  EXPECT_FALSE(run_on(g));
  EXPECT_TRUE(g.find("Main Menu"));
}

TEST(OldSave, OpensWithEveryValueIntact) {
  // A save from before attempts, practice, bindings and comfort options existed.
  const Saved old = {
      {"CharacterSelect", SettingsStore::Kind::Int, 3, 0}, {"Diamonds", SettingsStore::Kind::Int, 812, 0},
      {"Graphics", SettingsStore::Kind::Int, 1, 0},        {"HighScore", SettingsStore::Kind::Int, 950, 0},
      {"HighScoreX", SettingsStore::Kind::Int, 77, 0},     {"LvlUnlocked", SettingsStore::Kind::Int, 9, 0},
      {"LvlSelected", SettingsStore::Kind::Int, 8, 0},     {"Skin1", SettingsStore::Kind::Int, 1, 0},
      {"Skin3", SettingsStore::Kind::Int, 1, 0},           {"Sounds", SettingsStore::Kind::Int, 1, 0},
      {"Tutorial", SettingsStore::Kind::Int, 1, 0},        {"MusicDuration", SettingsStore::Kind::Float, 125, 125.7f},
  };
  Game g(old);
  g.frames(30);
  for (const auto& e : old) {
    if (e.kind == SettingsStore::Kind::Int)
      EXPECT_EQ(g.store().get_int(e.key), e.int_value) << e.key;
    else
      EXPECT_EQ(g.store().get_float(e.key), e.float_value) << e.key;
  }
  // Nothing new is written just by opening the game, so the old keys are all there is.
  for (const auto& e : g.saved())
    EXPECT_TRUE(std::any_of(old.begin(), old.end(), [&](const auto& o) { return o.key == e.key; }) ||
                e.key == "RowSpawned" || e.key == "GameOver" || e.key == "GameOverSpace" || e.key == "Restart")
        << "new key written at launch: " << e.key;
  EXPECT_EQ(child_text(g, "Endless", "Record"), "BEST 950");
  EXPECT_EQ(child_text(g, "Lvl 8", "Record"), "");
}

}  // namespace
}  // namespace bb::test
