// Saved values at the ends of the int range, and a run started twice by a quick double tap.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>

#include "engine/core/contact.h"
#include "engine/core/errors.h"
#include "engine/render/mesh_renderer.h"
#include "game/player/player_movement.h"
#include "game/run/counters.h"
#include "game/track/obstacle_cube.h"
#include "tests/game_run/game_fixture.h"

namespace bb::test {
namespace {

using Kind = SettingsStore::Kind;

static_assert(game::saturating_add(INT_MAX, 1) == INT_MAX);
static_assert(game::saturating_add(INT_MAX - 1, 1) == INT_MAX);
static_assert(game::saturating_add(INT_MIN, -5) == INT_MIN);
static_assert(game::saturating_add(-3, 5) == 2);

Saved launched_before(std::initializer_list<std::pair<const char*, int>> extra) {
  Saved s = {{"Tutorial", Kind::Int, 1, 1}, {"LvlUnlocked", Kind::Int, 1, 1}};
  for (const auto& [key, v] : extra) s.push_back({key, Kind::Int, v, static_cast<float>(v)});
  return s;
}

// A piece the character can touch or fly through, as the track would make it.
Object& scoring_piece(Game& g, const char* tag) {
  Object& piece = *g.engine().scene().create("Test Piece");
  piece.set_tag(tag);
  piece.add<MeshRenderer>();
  piece.add<game::ObstacleCube>();
  g.engine().scene().create("Obstacle", &piece);
  return piece;
}

int count_plays(Game& g, const std::string& clip) {
  const auto& plays = g.audio().plays();
  return static_cast<int>(std::count_if(plays.begin(), plays.end(), [&](const auto& p) { return p.clip == clip; }));
}

TEST(SavedExtremes, CountersStopAtTheLargestInt) {
  // A numbered level: the score comes only from pieces.
  Game g(launched_before({{"Score", INT_MAX}}));
  g.frames(1);
  ASSERT_TRUE(g.call("Main Camera", "StartGame", 3));
  g.seconds(0.3);
  g.set("Score", INT_MAX);  // the score display reset it when it became active
  game::PlayerMovement& m = *g.find("Player")->get<game::PlayerMovement>();
  struct {
    const char* tag;
    bool trigger;
  } const touches[] = {{"Cubes", false}, {"Cubes", true}, {"Floor", true}};
  for (const auto& t : touches) {
    SCOPED_TRACE(std::string(t.tag) + (t.trigger ? " flown through" : " touched"));
    Contact c;
    c.other = &scoring_piece(g, t.tag);
    try {
      t.trigger ? m.on_trigger(c) : m.on_contact(c);
    } catch (const HandlerStop&) {
      ADD_FAILURE() << "the handler stopped at a missing object";
    }
    EXPECT_EQ(g.get("Score"), INT_MAX);
  }

  // A saved level number at the top: completing it unlocks the top, not a negative level.
  g.set("LvlSelected", INT_MAX);
  Contact finish;
  finish.other = g.find_any("FinishLine");
  ASSERT_NE(finish.other, nullptr);
  m.on_trigger(finish);
  EXPECT_EQ(g.get("LvlUnlocked"), INT_MAX);

  // Endless: points and diamonds from the schedules.
  Game e(launched_before({{"Diamonds", INT_MAX}}));
  e.frames(1);
  ASSERT_TRUE(e.tap("Endless"));
  e.quiet_run();
  e.set("Score", INT_MAX);
  e.seconds(2.5);
  EXPECT_EQ(e.get("Score"), INT_MAX);
  EXPECT_EQ(e.get("Diamonds"), INT_MAX);
  EXPECT_EQ(e.engine().error_count(), 0);
}

TEST(RunStartGuard, ADoubleTapStartsOneRun) {
  Game g(launched_before({}));
  g.frames(1);
  const int diamonds = g.get("Diamonds");
  ASSERT_TRUE(g.tap("Endless"));
  g.seconds(0.15);
  ASSERT_TRUE(g.tap("Endless")) << "the second press must reach the button for this to test anything";
  g.quiet_run();
  EXPECT_EQ(count_plays(g, "BoostSFx"), 1);
  g.seconds(2.2);  // a diamond at once and one 2 s later: two, not four
  EXPECT_EQ(g.get("Diamonds"), diamonds + 2);
  const int score = g.get("Score");
  g.seconds(1);
  EXPECT_NEAR(g.get("Score") - score, 10, 1) << "one point schedule, not two";

  // The next scene instance starts its own run.
  g.set("Restart", 1);
  g.engine().reload_scene();
  g.frames(2);
  EXPECT_EQ(count_plays(g, "BoostSFx"), 2);
}

}  // namespace
}  // namespace bb::test
