// The autopilot's check of a plan against pieces that come to the character: pieces are found
// in the character's column at each step of the horizon however they move, and nothing that
// stays away is taken for trouble.
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>

#include "app/autopilot.h"
#include "app/autopilot_check.h"
#include "app/autopilot_timeline.h"

namespace bb::test {
namespace {

using Box = app::Autopilot::Box;

// The character stands on a long floor moving with the track.
app::Autopilot::View standing_view() {
  app::Autopilot::View v;
  v.px = 0, v.py = 0.4f, v.vy = 0, v.half = 0.4f;
  v.floors.push_back({-100, 100, -1, 0, -9});
  return v;
}

Box block(float x0, float x1, float y0, float y1, float vx) { return {x0, x1, y0, y1, vx}; }

TEST(AutopilotPlan, FindsWhatComesToTheCharacterAndNothingElse) {
  constexpr float kClear = 1e8f, kNever = 1e30f;  // no trouble within the horizon
  Box shot = block(5, 6, 0, 1, -5);
  shot.reach = 3.8f, shot.ax = -3600;  // sets off at 0.34 s, then crosses the column within a step
  Box early_shot = shot;
  early_shot.x0 = 20, early_shot.x1 = 21;  // too far to set off within the horizon
  struct Case {
    const char* what;
    Box hazard;
    float lo, hi;  // when the trouble comes
  } cases[] = {
      {"a block arriving within the horizon", block(10, 11, 0, 1, -9), 1.06f, 1.10f},
      {"a block too slow to arrive", block(10, 11, 0, 1, -5), kClear, kNever},
      {"a block already behind", block(-3, -2, 0, 1, -9), kClear, kNever},
      {"a block passing overhead", block(3, 4, 1.5f, 2, -9), kClear, kNever},
      {"a shot once set off", shot, 0.34f, 0.42f},
      {"a shot too far to set off", early_shot, kClear, kNever},
  };
  for (const Case& c : cases) {
    app::Autopilot::View v = standing_view();
    v.hazards.push_back(c.hazard);
    v.hazard_ring.push_back(-1);
    const float t = app::Autopilot::trouble(v, nullptr, 0, true);
    EXPECT_GE(t, c.lo) << c.what;
    EXPECT_LE(t, c.hi) << c.what;
  }
}

TEST(AutopilotPlan, AJumpClearsALowBlockAndARingMissedIsTrouble) {
  app::Autopilot::View v = standing_view();
  v.hazards.push_back(block(3, 3.5f, 0, 0.5f, -9));
  v.hazard_ring.push_back(-1);
  EXPECT_LT(app::Autopilot::trouble(v, nullptr, 0, false), 0.4f);
  const float jump[] = {0.15f};
  EXPECT_GE(app::Autopilot::trouble(v, jump, 1, false), 1e8f);

  // A ring's hole over the track: running under it misses it once it is behind.
  app::Autopilot::View r = standing_view();
  r.rings.push_back(block(5, 5.5f, 1.2f, 2.4f, -9));
  const float missed = app::Autopilot::trouble(r, nullptr, 0, true);
  EXPECT_NEAR(missed, (5.5f + 0.4f) / 9, 0.03f);
}

// Without a jump left (on a block that gives none back) the check does not stop at the landing:
// what comes later is still trouble. With jumps left it is the next decision's.
TEST(AutopilotPlan, ACheckGoesOnWhereTheCharacterHasNoJumpLeft) {
  for (int jumps : {0, 2}) {
    app::Autopilot::View v = standing_view();
    v.floors[0].resets = false;
    v.jumps = jumps;
    v.hazards.push_back(block(9.4f, 10, 0, 1, -9));  // reaches the character after 1 s
    v.hazard_ring.push_back(-1);
    const float t = app::Autopilot::trouble(v, nullptr, 0, false);
    if (jumps == 0) EXPECT_NEAR(t, 1.0f, 0.05f);
    else EXPECT_GE(t, 1e8f);
  }
}

// A drop that meets a robot breaks it, but the robot's body stops the fall: the character drops
// on from where it broke it and reaches the ground later than a clean drop would.
TEST(AutopilotPlan, ARobotBrokenByADropStopsTheFall) {
  for (bool robot : {false, true}) {
    app::Autopilot::View v = standing_view();
    v.py = 2.0f, v.vy = -8, v.dropping = true;
    if (robot) {
      Box r = block(0.5f, 1.3f, 0, 1.35f, -13);  // its box is taken a hop taller
      r.robot = true;
      v.hazards.push_back(r);
      v.hazard_ring.push_back(-1);
    }
    // A hole at the ground's height, passing from 0.2 s to 0.3 s: only a character already down
    // goes through it (a clean drop lands at about 0.17 s, one stopped by the robot at 0.39 s).
    v.rings.push_back(block(2.2f, 2.3f, -0.5f, 0.05f, -9));
    const float t = app::Autopilot::trouble(v, nullptr, 0, true);
    if (robot) EXPECT_LT(t, 0.4f) << "the hole is missed";
    else EXPECT_GE(t, 1e8f) << "the hole is flown through";
  }
}

// A frame makes its physics steps before its handlers: a jump pressed now shows from the first
// step after this frame, one step later when this frame makes a step than when it makes none.
// One step is the difference between clearing a block met on the way up and hitting it.
TEST(AutopilotPlan, AJumpShowsFromTheFirstStepAfterTheFrame) {
  struct Case {
    float behind;  // seconds since the last physics step: this frame makes a step from 1/300 s on
    bool clear;
  } cases[] = {{0.0f, true}, {0.01f, false}};
  for (const Case& c : cases) {
    app::Autopilot::View v = standing_view();
    v.behind = c.behind;
    v.hazards.push_back(block(1.48f, 1.58f, -1, 0.72f, -9));  // met 0.12 s into the jump
    v.hazard_ring.push_back(-1);
    const float t = app::Autopilot::time_to_trouble(v, 0, -1, true);
    if (c.clear) EXPECT_GE(t, 1e8f) << c.behind;
    else EXPECT_NEAR(t, 0.14f, 0.02f) << c.behind;
  }
}

// A robot that breaks on the character is gone: the rest of its passage is no trouble, even
// once the drop attack has ended.
TEST(AutopilotPlan, ARobotBrokenOnTheCharacterIsGone) {
  for (float immune : {0.0f, 0.3f}) {
    app::Autopilot::View v = standing_view();
    v.immune_for = immune;
    Box r = block(0.45f, 1.25f, 0, 1.35f, -2);  // slow: alongside the character until 0.8 s
    r.robot = true;
    v.hazards.push_back(r);
    v.hazard_ring.push_back(-1);
    const float t = app::Autopilot::trouble(v, nullptr, 0, true);
    if (immune > 0) EXPECT_GE(t, 1e8f);
    else EXPECT_LT(t, 0.1f);
  }
}

// Each drop landing starts a timer of its own, and the first to run out ends the attack of the
// drop under way; a drop made while the game still counts the character as on the ground (it
// has not jumped since it last touched a block) counts as landed when it is made.
TEST(AutopilotPlan, TheDropAttackEndsWithTheFirstTimerToRunOut) {
  struct Case {
    const char* what;
    float robot_at;   // when the robot reaches the character
    float timer_end;  // another landing's timer runs out then (negative: none runs)
    bool grounded;
    bool clear;
  } cases[] = {
      {"a drop alone: the robot breaks", 0.5f, -1, false, true},
      {"an earlier landing's timer runs out first", 0.5f, 0.35f, false, false},
      {"a drop alone lasts a second after its landing", 1.1f, -1, false, true},
      {"a drop made on the ground lasts a second from the drop", 1.1f, -1, true, false},
  };
  for (const Case& c : cases) {
    app::Autopilot::View v = standing_view();
    v.py = 2.0f, v.vy = -3, v.drop_at = 0, v.grounded = c.grounded;
    if (c.timer_end >= 0) v.kill_ends[v.kill_end_count++] = c.timer_end;
    Box r = block(0.4f + 13 * c.robot_at, 1.2f + 13 * c.robot_at, 0, 1.35f, -13);
    r.robot = true;
    v.hazards.push_back(r);
    v.hazard_ring.push_back(-1);
    const float t = app::Autopilot::trouble(v, nullptr, 0, true);
    if (c.clear) EXPECT_GE(t, 1e8f) << c.what;
    else EXPECT_NEAR(t, c.robot_at, 0.05f) << c.what;
  }
}

// Coming down onto a floor block with no jump left, the jumps are back from the landing on, even
// when the landing comes in the first steps of the check: a jump soon after it clears a block.
TEST(AutopilotPlan, ALandingRightAwayGivesTheJumpsBack) {
  app::Autopilot::View v = standing_view();
  v.py = 0.43f, v.vy = -2, v.jumps = 0;  // lands within two steps
  v.hazards.push_back(block(2.65f, 2.75f, -1, 0.5f, -9));  // reaches the character at 0.25 s
  v.hazard_ring.push_back(-1);
  EXPECT_LT(app::Autopilot::time_to_trouble(v, -1, -1, true), 0.3f);
  EXPECT_GE(app::Autopilot::time_to_trouble(v, 6, -1, true), 1e8f) << "a jump after the landing clears it";
}

// Standing is feet on a top, still or sinking in after a hard landing; coming down onto a top
// fast is a landing already (the jumps are back), and rising off it is not standing.
TEST(AutopilotPlan, StandingIsFeetOnATopUnlessRisingOffIt) {
  struct Case {
    float py, vy;
    bool standing;
  } cases[] = {{0.4f, 0, true}, {0.35f, -0.5f, true}, {0.4f, -7.6f, true}, {0.4f, 7, false}, {1.0f, 0, false}};
  for (const Case& c : cases) {
    app::Autopilot::View v = standing_view();
    v.py = c.py, v.vy = c.vy;
    EXPECT_EQ(app::Autopilot::standing(v), c.standing) << c.py << " " << c.vy;
  }
}

// A plan with one jump more starts from the state its parent's check recorded at the step of the
// new jump. A parent that stopped a moment after landing never reached that step: the record
// there still holds another plan's state (here one in the air under a high block, where a jump
// meets the block), so the new plan is checked from the start instead.
TEST(AutopilotPlan, APlanPastWhereItsParentStoppedIsCheckedFromTheStart) {
  namespace check = app::check;
  app::Autopilot::View v = standing_view();
  v.hazards.push_back(block(-100, 100, 2.2f, 3, -9));  // over a jump from the ground, under one from the air
  v.hazard_ring.push_back(-1);
  app::PlanTimeline line;
  line.build(v, check::kStep, check::kHorizon);
  check::Record record;

  float parent_jumps[2] = {0.05f, 0};
  const check::Outcome parent =
      check::simulate(line, v, parent_jumps, 1, false, 0, 0, check::start_state(v), &record);
  ASSERT_GE(parent.at, check::kClear);
  const int stop = parent.step;  // a moment after the landing
  ASSERT_LT(stop, line.steps());
  parent_jumps[1] = line.start(stop);  // the new jump, just where the parent stopped

  // Another plan checked earlier into the same record: in the air at that step.
  const float sibling_jump = line.start(stop) - 0.3f;
  check::simulate(line, v, &sibling_jump, 1, true, 0, 0, check::start_state(v), &record);
  check::simulate(line, v, parent_jumps, 1, false, 0, 0, check::start_state(v), &record);
  ASSERT_FALSE(record.holds(stop));
  ASSERT_LT(check::simulate(line, v, parent_jumps, 2, false, 0, stop, record.at[stop], nullptr).at, check::kClear)
      << "from the other plan's state the jump meets the block";

  const check::Outcome whole =
      check::simulate(line, v, parent_jumps, 2, false, 0, 0, check::start_state(v), nullptr);
  const check::Outcome resumed = check::resume(line, v, parent_jumps, 2, 1, false, 0, parent, record, nullptr);
  EXPECT_GE(whole.at, check::kClear);
  EXPECT_EQ(resumed.at, whole.at);
  EXPECT_EQ(resumed.step, whole.step);
}

// The search skips checks whose answer it already has (a first jump made in a step checked
// before, a jump pressed with none left): it must answer as checking every plan of its grid
// from the start does, for first jumps in any order and any number of later jumps.
TEST(AutopilotPlan, TheSearchAnswersAsCheckingEveryPlanFromTheStart) {
  namespace check = app::check;
  auto with = [](float py, float vy, int jumps, bool resets, std::initializer_list<Box> hazards) {
    app::Autopilot::View v = standing_view();
    v.py = py, v.vy = vy, v.jumps = jumps, v.behind = 0.007f;
    v.floors[0].resets = resets;
    for (const Box& h : hazards) v.hazards.push_back(h), v.hazard_ring.push_back(-1);
    return v;
  };
  struct Case {
    const char* what;
    app::Autopilot::View view;
  } cases[] = {
      {"standing, two low blocks", with(0.4f, 0, 2, true, {block(3, 3.5f, 0, 0.5f, -9), block(8, 8.4f, 0, 0.6f, -9)})},
      {"rising with one jump left, under a high block", with(0.63f, 3.2f, 1, true, {block(11.34f, 12.12f, 1.52f, 3.09f, -9), block(12.55f, 13.27f, 0, 0.38f, -9)})},
      {"falling with none left onto a floor that gives them back",
       with(1.34f, 0, 0, true, {block(5.44f, 5.89f, 1.85f, 2.68f, -9), block(10.45f, 11.21f, 0, 0.47f, -9)})},
      {"on a block that gives none back", with(0.4f, 0, 2, false, {block(2.5f, 3, 0, 0.4f, -9), block(7, 7.5f, 0, 0.9f, -9)})},
  };
  auto frame_jump = [](const app::Autopilot::View& v, int d) {  // as the autopilot times a first jump
    return static_cast<float>(d + 1) * v.frame - (check::kStep - v.behind) + 1e-4f;
  };
  // One search for every case, as the autopilot keeps one: nothing it remembers from a search
  // may answer for the next.
  auto search = std::make_unique<check::Search>();
  for (const Case& c : cases) {
    const app::Autopilot::View& v = c.view;
    app::PlanTimeline line;
    line.build(v, check::kStep, check::kHorizon);
    auto clear_from_start = [&](const float* at, int count) {
      return check::simulate(line, v, at, count, false, v.immune_for, 0, check::start_state(v), nullptr).at >= check::kClear;
    };
    // Every plan of the grid: later jumps from 6 to 72 frames after the one before, 4 apart.
    auto any_clear = [&](float* at, int count, int extra, auto& self) -> bool {
      if (clear_from_start(at, count)) return true;
      if (extra == 0) return false;
      const float last = at[count - 1];
      for (float t = last + check::kNextJumpMin; t < last + check::kNextJumpMax; t += check::kNextJumpStep) {
        at[count] = t;
        if (self(at, count + 1, extra - 1, self)) return true;
      }
      return false;
    };
    search->begin(line, v, 1 << 30);
    int clear = 0, total = 0;
    for (int extra = 0; extra <= 2; ++extra)
      for (int d = 0; d <= 48; ++d) {
        float at[3] = {frame_jump(v, d)}, want[3] = {at[0]};
        const bool expected = any_clear(want, 1, extra, any_clear);
        EXPECT_EQ(search->clear_with(at, extra), expected) << c.what << ": first jump " << d << ", " << extra << " more";
        clear += expected, ++total;
      }
    EXPECT_GT(clear, 0) << c.what << ": some plan keeps the way clear";
    EXPECT_LT(clear, total) << c.what << ": some plan meets trouble";
  }
}

}  // namespace
}  // namespace bb::test
