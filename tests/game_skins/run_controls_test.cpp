// The in-run controls: the pause toggle and its overlay, the touch zones acting on every body, and
// presses on controls that are not jumps.
#include <gtest/gtest.h>

#include <vector>

#include "engine/physics/rigidbody.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_system.h"
#include "game/player/mobile_control_input.h"
#include "game/player/player_movement.h"
#include "game/run/gamemanager.h"
#include "tests/game_run/game_fixture.h"

namespace bb::test {
namespace {

const Saved kLaunchedBefore = {{"Tutorial", SettingsStore::Kind::Int, 1, 1},
                               {"LvlUnlocked", SettingsStore::Kind::Int, 1, 1}};

game::gamemanager& manager(Game& g) { return *g.find("Main Camera")->get<game::gamemanager>(); }
bool overlay_shown(Game& g) { return g.find("Pause") != nullptr; }

// A run whose character stays put: no spawner, and its body held in the air by nothing.
void start_quiet_endless(Game& g) {
  g.frames(1);
  ASSERT_TRUE(g.tap("Endless"));
  if (Object* spawner = g.find("Spectrum")) spawner->set_active(false);
}

void press_pause(Game& g) {
  g.input().queue_button("Pause", true);
  g.frames(1);
  g.input().queue_button("Pause", false);
  g.frames(1);
}

TEST(Pause, TogglesOnlyDuringARunAndFreezesGameTimeWhileTheMusicPlays) {
  Game g(kLaunchedBefore);
  g.frames(2);
  press_pause(g);  // in the menu
  EXPECT_EQ(g.engine().time().scale, 1.0f);
  EXPECT_FALSE(overlay_shown(g));

  start_quiet_endless(g);
  g.seconds(0.5);
  press_pause(g);
  EXPECT_EQ(g.engine().time().scale, 0.0f);
  EXPECT_TRUE(overlay_shown(g));
  const double frozen = g.engine().time().game_time;
  const int score = g.get("Score");
  const float song_at = g.music().time();
  g.frames(60);
  EXPECT_EQ(g.engine().time().game_time, frozen);
  EXPECT_EQ(g.get("Score"), score) << "the schedules stand still";
  EXPECT_TRUE(g.music().is_playing());
  EXPECT_GT(g.music().time(), song_at + 0.9f) << "the song plays on at its own speed";

  press_pause(g);  // again: resumes
  EXPECT_EQ(g.engine().time().scale, 1.0f);
  EXPECT_FALSE(overlay_shown(g));

  // The Escape key is the same button.
  g.press_key("escape");
  EXPECT_EQ(g.engine().time().scale, 0.0f);
  g.press_key("escape");
  EXPECT_EQ(g.engine().time().scale, 1.0f);

  // After the run has ended the toggle does nothing.
  g.set("GameOver", 1);
  g.frames(1);
  press_pause(g);
  EXPECT_EQ(g.engine().time().scale, 1.0f);
  EXPECT_FALSE(overlay_shown(g));
  EXPECT_EQ(g.engine().error_count(), 0);
}

TEST(Pause, TheOverlayContinuesRestartsOrGoesHome) {
  Game g(kLaunchedBefore);
  start_quiet_endless(g);
  ASSERT_TRUE(g.tap("Pause Button"));  // the pause zone presses Escape for the next frame
  g.frames(1);
  ASSERT_TRUE(overlay_shown(g));
  ASSERT_EQ(g.engine().time().scale, 0.0f);

  ASSERT_TRUE(g.tap("Continue Button"));
  EXPECT_EQ(g.engine().time().scale, 1.0f);
  EXPECT_FALSE(overlay_shown(g));
  EXPECT_TRUE(manager(g).GameStarted);

  // Restart begins a new run at once, whichever way the run was started.
  press_pause(g);
  const ObjectId old_camera = g.find("Main Camera")->id();
  ASSERT_TRUE(g.tap("Pause Retry"));
  EXPECT_EQ(g.engine().scene().get(old_camera), nullptr) << "a new scene";
  EXPECT_EQ(g.engine().time().scale, 1.0f);
  EXPECT_EQ(g.get("Restart"), 1);
  EXPECT_TRUE(manager(g).GameStarted);
  EXPECT_FALSE(overlay_shown(g));

  press_pause(g);
  ASSERT_TRUE(g.tap("Pause Home"));
  g.frames(1);
  EXPECT_EQ(g.get("Restart"), 0);
  EXPECT_FALSE(manager(g).GameStarted);
  EXPECT_NE(g.find("Endless"), nullptr);
  EXPECT_EQ(g.engine().time().scale, 1.0f);
}

// The character and two more bodies tagged "Player", all falling (a drop needs a vertical speed).
std::vector<game::PlayerMovement*> three_falling_bodies(Game& g) {
  Object& player = *g.find("Player");
  std::vector<game::PlayerMovement*> bodies;
  for (int i = 0; i < 2; ++i) {
    Object& copy = *g.engine().scene().instantiate(player, player.position() + Vec3{0, 3.0f + i, 0});
    copy.get<game::PlayerMovement>()->set_enabled(true);
  }
  for (Object* o : g.engine().scene().find_all_by_tag("Player")) {
    o->set_position(o->position() + Vec3{0, 4, 0});
    o->get<Rigidbody>()->set_velocity({0, -3, 0});
    bodies.push_back(o->get<game::PlayerMovement>());
  }
  return bodies;
}

TEST(TouchZones, EachZoneActsOnEveryBodyTaggedPlayer) {
  Game g(kLaunchedBefore);
  start_quiet_endless(g);
  g.seconds(0.3);
  std::vector<game::PlayerMovement*> bodies = three_falling_bodies(g);
  ASSERT_EQ(bodies.size(), 3u);

  ASSERT_TRUE(g.tap("Gravity Button"));
  for (auto* b : bodies) EXPECT_TRUE(b->gravityReversed);
  ASSERT_TRUE(g.tap("Gravity Button"));
  for (auto* b : bodies) EXPECT_FALSE(b->gravityReversed);

  struct DropCase {
    const char* control;
    int frames_until_drop;  // zone 2 drops at the touch, zone 3 when the tap ends
  };
  for (DropCase c : {DropCase{"Quick Drop Button", 1}, DropCase{"Drop Button", 2}}) {
    for (Object* o : g.engine().scene().find_all_by_tag("Player")) {
      o->get<Rigidbody>()->set_velocity({0, -3, 0});
      o->get<game::PlayerMovement>()->Drop = false;
      o->get<game::PlayerMovement>()->DropKill = false;
    }
    const Vec2 at = *g.engine().system<UiSystem>()->centre_of(c.control);
    g.input().queue_pointer(true, at);
    g.frames(1);
    for (auto* b : bodies) EXPECT_EQ(b->Drop || b->DropKill, c.frames_until_drop == 1) << c.control;
    g.input().queue_pointer(false, at);
    g.frames(1);
    for (auto* b : bodies) EXPECT_TRUE(b->Drop || b->DropKill) << c.control;
  }

  // Boost while held, free of the power bar.
  Image& bar = *g.find("Power Bar")->get<Image>();
  bar.set_fill_amount(0.5f);
  const Vec2 boost = *g.engine().system<UiSystem>()->centre_of("Boost Button");
  g.input().queue_pointer(true, boost);
  for (int i = 0; i < 30; ++i) {
    g.frames(1);
    for (auto* b : bodies) ASSERT_TRUE(b->boost) << "frame " << i;
  }
  g.input().queue_pointer(false, boost);
  g.seconds(0.5);
  for (auto* b : bodies) EXPECT_FALSE(b->boost);
  EXPECT_GE(bar.fill_amount(), 0.5f) << "the refill only";
  EXPECT_EQ(g.engine().error_count(), 0);
}

TEST(TouchZones, WithoutAControllerNoZoneActs) {
  Game g(kLaunchedBefore);
  start_quiet_endless(g);
  g.find("Mobile Controls")->get<game::MobileControlInput>()->ctrl = {};
  ASSERT_TRUE(g.tap("Gravity Button"));
  EXPECT_FALSE(g.find("Player")->get<game::PlayerMovement>()->gravityReversed);
  ASSERT_TRUE(g.tap("Pause Button"));
  g.frames(1);
  EXPECT_EQ(g.engine().time().scale, 1.0f);
}

TEST(TouchZones, APressOnAControlIsNotAlsoAJump) {
  Game g(kLaunchedBefore);
  start_quiet_endless(g);
  g.seconds(1.5);  // standing on the first block
  game::PlayerMovement& player = *g.find("Player")->get<game::PlayerMovement>();
  ASSERT_EQ(player.doubleJump, 0);
  for (const char* control : {"Special Button", "Pause Button", "Boost Button", "Gravity Button", "Drop Button",
                              "Quick Drop Button"}) {
    ASSERT_TRUE(g.tap(control)) << control;
    EXPECT_EQ(player.doubleJump, 0) << control;
    if (g.engine().time().scale == 0) press_pause(g);  // the pause zone paused the run
    if (player.gravityReversed) player.gravity();
    g.seconds(0.6);
  }
  // A press on the jump pad, or on the open screen, is a jump.
  ASSERT_TRUE(g.tap("Jump Button"));
  EXPECT_EQ(player.doubleJump, 1);
  const int w = g.engine().screen_width(), h = g.engine().screen_height();
  g.input().queue_pointer(true, {w * 0.5f, h * 0.6f});
  g.frames(1);
  g.input().queue_pointer(false, {w * 0.5f, h * 0.6f});
  g.frames(1);
  EXPECT_EQ(player.doubleJump, 2);
}

}  // namespace
}  // namespace bb::test
