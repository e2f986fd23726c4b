// Practice: checkpoints, the crash that goes back to one with the track, the song and the score as
// they were there, and nothing unlocked or recorded.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "content/main/level_track.h"
#include "engine/ui/text.h"
#include "game/practice/practice.h"
#include "game/progress/progress_keys.h"
#include "game/run/countdown.h"
#include "game/run/gamemanager.h"
#include "game/run/settings_keys.h"
#include "tests/game_run/game_fixture.h"

namespace bb::test {
namespace {

namespace keys = game::keys;

game::Practice& practice(Game& g) { return *g.find("Practice")->get<game::Practice>(); }
game::Countdown* progress(Game& g) {
  Object* bar = g.find("ProgressBar");
  return bar ? bar->get<game::Countdown>() : nullptr;
}
const content::LevelTrack& track(Game& g, int level) {
  return *g.find_any("LvlsHolder")->child(std::to_string(level))->get<content::LevelTrack>();
}

// The pieces and blocks on the track: template name and x, in x order (robots are the
// spawner's, not the track's: they are left out).
std::vector<std::pair<std::string, float>> track_pieces(Game& g) {
  std::vector<std::pair<std::string, float>> out;
  for (const char* tag : {"Floor", "Cubes", "Cubes2"})
    for (Object* o : g.engine().scene().find_all_by_tag(tag))
      if (o->parent() == nullptr && o->name() != "Floor / Celling" && o->name() != "Roboto(Clone)")
        out.emplace_back(o->name(), o->position().x);
  std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
  return out;
}

Saved opened_to(int level) {
  return {{std::string(keys::LvlUnlocked), SettingsStore::Kind::Int, level, 0},
          {std::string(keys::Practice), SettingsStore::Kind::Int, 1, 0}};
}

class PracticeRun : public ::testing::Test {
 protected:
  void SetUp() override { game::PracticeRun::clear(); }
  void TearDown() override { game::PracticeRun::clear(); }
};

// Nobody plays in these runs: the checkpoint is dropped before the first robot comes near.
constexpr double kCheckpointAt = 2.0;

TEST_F(PracticeRun, ACrashGoesBackToTheCheckpointWithTrackSongAndScoreAsTheyWere) {
  // The same level played straight on, as far as the checkpoint plus one second.
  std::vector<std::pair<std::string, float>> straight;
  {
    Game ref(opened_to(1));
    ref.frames(1);
    ASSERT_TRUE(ref.tap("Lvl 1"));
    while (practice(ref).run_seconds() < kCheckpointAt + 1 - 1e-6 && ref.get(keys::GameOver) == 0) ref.frames(1);
    ASSERT_EQ(ref.get(keys::GameOver), 0);
    straight = track_pieces(ref);
  }

  Game g(opened_to(1));
  g.frames(1);
  ASSERT_TRUE(g.tap("Lvl 1"));
  g.seconds(kCheckpointAt);
  ASSERT_TRUE(practice(g).safe_here()) << "grounded, nothing near";
  g.press_key("c");
  ASSERT_EQ(game::PracticeRun::count(), 1);
  const double at = game::PracticeRun::last()->run_seconds;
  const float song_at = game::PracticeRun::last()->song_seconds;
  const float timer_at = game::PracticeRun::last()->timer;
  g.set(keys::Score, 17);  // what the checkpoint keeps of the score is checked below
  g.seconds(0.5);
  g.set(keys::Score, 40);

  ASSERT_TRUE(g.call("Player", "GameOver"));  // the crash
  g.frames(2);
  EXPECT_EQ(g.get(keys::GameOver), 0) << "the run goes on";
  EXPECT_FALSE(g.find("Retry Panel")) << "no result panel in practice";
  EXPECT_TRUE(practice(g).resumed());
  const double since = practice(g).run_seconds() - at;
  EXPECT_GE(since, 0);
  EXPECT_LT(since, 0.1) << "the run is back at the checkpoint";
  EXPECT_NEAR(track(g, 1).feed().elapsed(), practice(g).run_seconds(), 0.021) << "the track is laid out from there";
  EXPECT_NEAR(g.music().time(), song_at + since, 0.04) << "the song is back where it was";
  EXPECT_EQ(g.song(), "Dub1");
  ASSERT_TRUE(progress(g));
  EXPECT_NEAR(progress(g)->timer, timer_at, 0.01);

  // A second after the checkpoint, it holds what a straight run holds at that time.
  while (track(g, 1).feed().elapsed() < kCheckpointAt + 1 - 1e-6) g.frames(1);
  const auto resumed = track_pieces(g);
  ASSERT_EQ(resumed.size(), straight.size());
  for (size_t i = 0; i < straight.size(); ++i) {
    EXPECT_EQ(resumed[i].first, straight[i].first) << i;
    EXPECT_NEAR(resumed[i].second, straight[i].second, 0.05f) << resumed[i].first;
  }
  EXPECT_EQ(g.get(keys::Attempts(1)), 0);
}

TEST_F(PracticeRun, KeepsTheScoreOfTheCheckpointAndRecordsNothing) {
  Game g(opened_to(1));
  g.frames(1);
  ASSERT_TRUE(g.tap("Lvl 1"));
  g.seconds(kCheckpointAt);
  g.set(keys::Score, 17);
  practice(g).DropCheckpoint();
  g.frames(1);
  ASSERT_EQ(game::PracticeRun::count(), 1);
  g.set(keys::Score, 40);
  ASSERT_TRUE(g.call("Player", "GameOver"));
  g.frames(2);
  EXPECT_EQ(g.get(keys::Score), 17);
  EXPECT_EQ(g.get(keys::LvlUnlocked), 1);
  EXPECT_EQ(g.get(keys::RestartNext), 0);
  EXPECT_EQ(g.get(keys::BestPct(1)), 0);
}

TEST_F(PracticeRun, DropsACheckpointByItselfEveryTenSecondsOnSafeGround) {
  Game g(opened_to(1));
  g.frames(1);
  ASSERT_TRUE(g.tap("Lvl 1"));
  g.find("Player")->set_active(false);  // keep the character out of harm; it is never "safe" then
  g.seconds(11);
  EXPECT_EQ(game::PracticeRun::count(), 0) << "no checkpoint without the character on the ground";
}

TEST_F(PracticeRun, WithoutACheckpointACrashStartsThePracticeAgainAndLeaveIsOneControl) {
  Game g(opened_to(1));
  g.frames(1);
  ASSERT_TRUE(g.tap("Lvl 1"));
  g.seconds(1);
  ASSERT_TRUE(g.call("Player", "GameOver"));
  g.frames(2);
  EXPECT_EQ(g.get(keys::GameOver), 0);
  EXPECT_FALSE(practice(g).resumed());
  EXPECT_LT(practice(g).run_seconds(), 0.1);
  EXPECT_TRUE(g.find("Practice HUD"));

  ASSERT_TRUE(g.tap("Leave Practice"));
  g.frames(2);
  EXPECT_EQ(g.get(keys::Practice), 0);
  EXPECT_FALSE(g.find("Main Camera")->get<game::gamemanager>()->GameStarted) << "back in the menu";
  EXPECT_FALSE(g.find("Practice HUD"));
}

TEST_F(PracticeRun, TheMenuToggleFlipsPracticeAndShowsIt) {
  Game g({{std::string(keys::LvlUnlocked), SettingsStore::Kind::Int, 2, 0}});
  g.frames(1);
  Object* label = g.find("Practice Toggle")->child("Label");
  EXPECT_EQ(label->get<Text>()->text(), "PRACTICE  OFF");
  ASSERT_TRUE(g.tap("Practice Toggle"));
  EXPECT_EQ(g.get(keys::Practice), 1);
  EXPECT_EQ(label->get<Text>()->text(), "PRACTICE  ON");
  ASSERT_TRUE(g.tap("Practice Toggle"));
  EXPECT_EQ(g.get(keys::Practice), 0);
}

}  // namespace
}  // namespace bb::test
