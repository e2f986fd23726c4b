// The character's own motion: when a press jumps, what a boost costs, drops, and the slow motion
// of a gravity switch.
#include <gtest/gtest.h>

#include "engine/core/errors.h"
#include "engine/physics/rigidbody.h"
#include "engine/ui/image.h"
#include "game/player/player_movement.h"
#include "game/run/gamemanager.h"
#include "tests/game_track/track_fixture.h"

namespace bb::test {
namespace {

// One press and the jump counter around it; equal counts before and after mean the press must be
// ignored.
struct JumpCase {
  const char* what;
  bool run_started;
  float pointer_y;  // pixels from the bottom of a 720-pixel screen
  int jumps_before;
  int jumps_after;
};

class JumpRules : public ::testing::TestWithParam<JumpCase> {};

TEST_P(JumpRules, PressJumpsOnlyWhenAllowed) {
  const JumpCase& c = GetParam();
  Track t;
  if (c.run_started) {
    t.start_endless(false);
  } else {
    t.movement()->set_enabled(true);  // moving, but no run started
  }
  t.seconds(0.5);
  // Written after the half second of play, so whatever that time did to the counter is
  // overwritten. From 1 an allowed press gives 2; from 2 it must stay 2.
  t.movement()->doubleJump = c.jumps_before;
  t.click(c.pointer_y);
  EXPECT_EQ(t.movement()->doubleJump, c.jumps_after) << c.what;
  // The counter could rise without a real jump, so an allowed press must also leave the body
  // moving up at more than 2 after 0.1 s.
  if (c.jumps_after > c.jumps_before) {
    t.seconds(0.1);
    EXPECT_GT(t.player()->get<Rigidbody>()->velocity().y, 2) << c.what;
  }
}

// On a 720-pixel screen the bottom sixth ends at 720 / 6 = 120. A press at exactly 120 still
// counts as inside it; 121 already jumps.
INSTANTIATE_TEST_SUITE_P(
    Presses, JumpRules,
    ::testing::Values(JumpCase{"first jump", true, 500, 0, 1}, JumpCase{"double jump", true, 500, 1, 2},
                      JumpCase{"no third jump", true, 500, 2, 2},
                      JumpCase{"the bottom sixth never jumps", true, 120, 0, 0},
                      JumpCase{"just above the bottom sixth", true, 121, 0, 1},
                      JumpCase{"no jump before the run", false, 500, 0, 0}));

TEST(PlayerMotion, BoostCostsPowerOnlyAboveTheThreshold) {
  // A boost takes 0.4 off the bar and needs strictly more than that: 0.4 is refused and stays,
  // 0.41 leaves 0.01, 1.0 leaves 0.6.
  struct Case {
    float fill;
    bool boosts;
    float fill_after;
  } cases[] = {{0.4f, false, 0.4f}, {0.41f, true, 0.01f}, {1.0f, true, 0.6f}};
  for (const Case& c : cases) {
    Track t;
    t.start_endless(false);
    t.seconds(0.5);
    Object& bar = *t.find("Power Bar");
    for (const auto& comp : bar.components())  // hold the bar still: no refill during the test
      if (auto* b = dynamic_cast<Behaviour*>(comp.get())) b->set_enabled(false);
    bar.get<Image>()->set_fill_amount(c.fill);
    const float home = t.player()->position().x;
    t.input().queue_button("Boost", true);
    t.frames(1);
    // The release is only queued and waits for the next frame, so the two checks below see the
    // state after one frame with the button down.
    t.input().queue_button("Boost", false);
    EXPECT_EQ(t.movement()->boost, c.boosts) << c.fill;
    EXPECT_NEAR(bar.get<Image>()->fill_amount(), c.fill_after, 1e-4) << c.fill;
    t.seconds(0.25);
    if (c.boosts) {
      EXPECT_GT(t.player()->position().x, home + 0.5f) << "the dash heads ahead";
    }
    t.seconds(5);
    EXPECT_FALSE(t.movement()->boost);
    EXPECT_NEAR(t.player()->position().x, home, 0.1f) << "and eases back home";
  }
}

TEST(PlayerMotion, DropNeedsVerticalMotionAndNormalGravity) {
  struct Case {
    const char* what;
    float vy;
    bool reversed;
    bool drops;
  } cases[] = {{"standing still", 0, false, false},
               {"falling slowly", -0.5f, false, true},
               {"rising", 3, false, true},
               {"upside down", -3, true, false}};
  for (const Case& c : cases) {
    Track t;
    t.start_endless(false);
    t.seconds(0.5);
    game::PlayerMovement& m = *t.movement();
    // Only the flag changes, without a call to gravity(), and no frame runs before StartDrop(), so
    // it sees exactly the row's speed. With reversed gravity even a speed of -3 gives no drop.
    m.gravityReversed = c.reversed;
    t.player()->get<Rigidbody>()->set_velocity({0, c.vy, 0});
    m.StartDrop();
    EXPECT_EQ(m.Drop, c.drops) << c.what;
    EXPECT_EQ(m.DropKill, c.drops) << c.what;
  }
}

TEST(PlayerMotion, DropLandingEndsTheDropAndTheAttackLater) {
  Track t;
  t.start_endless(false);
  t.seconds(0.5);
  // A drop needs vertical motion, so the character jumps first and is still in the air 0.2 s
  // later.
  t.click();
  t.seconds(0.2);
  t.input().queue_button("Drop", true);
  t.frames(1);
  t.input().queue_button("Drop", false);
  game::PlayerMovement& m = *t.movement();
  ASSERT_TRUE(m.Drop && m.DropKill);
  ASSERT_TRUE(t.run_until([&] { return !m.Drop; }, 1.0)) << "lands";
  EXPECT_TRUE(m.DropKill) << "the attack outlasts the landing";
  t.seconds(1.2);
  EXPECT_FALSE(m.DropKill);
}

TEST(PlayerMotion, GravitySwitchSlowsTimeAndTwoSwitchesOverlap) {
  Track t;
  t.start_endless(false);
  t.seconds(0.5);
  Object& stuff = *t.find("Stuff");
  t.input().queue_button("GravitySwitch", true);
  t.frames(1);
  t.input().queue_button("GravitySwitch", false);
  EXPECT_TRUE(t.movement()->gravityReversed);
  EXPECT_TRUE(stuff.child("GravityUp")->active_self());
  EXPECT_LT(t.engine().time().scale, 1);
  const float y0 = t.player()->position().y;
  t.seconds(0.25);
  EXPECT_GT(t.player()->position().y, y0 + 0.5f) << "pulled to the ceiling";
  t.movement()->gravity();  // the second switch, 0.25 s into the first slow motion
  EXPECT_FALSE(t.movement()->gravityReversed);
  EXPECT_TRUE(stuff.child("GravityDown")->active_self());
  t.seconds(0.7);  // the first sequence has ended by now, the second has not
  // About 0.95 s have passed since the first switch but only 0.7 s since the second. If the end of
  // the first sequence put the scale back to 1, this check would fail.
  EXPECT_LT(t.engine().time().scale, 1);
  t.seconds(0.2);
  EXPECT_EQ(t.engine().time().scale, 1);
}

}  // namespace
}  // namespace bb::test
