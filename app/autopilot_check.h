#pragma once
// A plan's check: the character's motion over the horizon, physics step by physics step, with the
// plan's jumps (and a drop), until it meets trouble. A plan that differs from one checked before
// only from some jump on starts from that check's record of its steps.

#include <cstdint>

#include "app/autopilot.h"
#include "app/autopilot_timeline.h"

namespace bb::app::check {

// In game seconds and frames of 1/60 s.
constexpr float kFrame = 1.0f / 60.0f;
constexpr float kStep = 0.02f;       // the physics step the motion is simulated with
constexpr float kHorizon = 1.6f;     // how far ahead a plan is checked
constexpr float kReact = 0.6f;       // once the plan's jumps are made and the character stands, what follows is this far off
constexpr float kLandingLag = 0.06f; // a jump from the ground comes this long after the landing at the soonest
constexpr float kClear = 1e9f;
// A block whose top is at most this far above the character's feet lifts it (the forgiving edge).
constexpr float kStepUp = 0.3f;
// Robots hop now and then (about 0.3 high): their box is taken this much taller.
constexpr float kRobotHop = 0.35f;
// The drop: robots shatter on the character for this long after it lands, unless an earlier
// landing's timer runs out first (taken this much early, to be safe); a drop in the air needs the
// character to move at least this fast.
constexpr float kDropKillFor = 1.0f;
constexpr float kDropKillMargin = 0.1f;
constexpr float kDropSpeedMin = 2.3f;
// Later jumps of a plan (in the air, or past a landing from the ground): tried from 0.1 s to
// 1.2 s after the one before, every 4 frames; at most two of them; a bounded search per frame.
constexpr float kNextJumpMin = 6 * kFrame, kNextJumpMax = 72 * kFrame, kNextJumpStep = 4 * kFrame;
constexpr int kMaxJumps = 3;

// Where a check stands at the start of a step.
struct SimState {
  int next = 0;          // the next planned jump
  int jumps = 0;         // a planned jump with none left does nothing; a landing gives both back
  float jumped_at = 0;
  float landed_at = -1;  // the last landing, while standing
  float end = kHorizon;  // where the check stops
  float y = 0, vy = 0;
  uint32_t hit = 0;      // rings whose hole the character has been through, one bit each
  bool dropped = false;  // a drop under way: robots shatter until a while after it lands
  float drop_landed = -1;
  bool robot_broken = false;  // a robot has shattered on the character (it stopped the fall once)
  bool grounded = false;      // touched a block since the last jump: a drop then lands at once
  float kill_end = kClear;    // the drop's attack ends here at the latest (another landing's timer)
  uint32_t broken = 0;        // robots shattered on the character (gone from then on), one bit a slot
};

/// A check's answer: the time of the trouble (kClear: none) and the step it came at, or the step
/// where the check stopped.
struct Outcome {
  float at;
  int step;
};

/// The states a check went through, one per step from `from` to `to` (excluded). Only those are
/// ever read: the rest holds whatever an earlier check left there.
struct Record {
  int from = 0, to = 0;
  SimState at[PlanTimeline::kMaxSteps];
  bool holds(int k) const { return k >= from && k < to; }
};

SimState start_state(const Autopilot::View& v);

/// The earliest of `end` and the view's drop attack timers that run out after `t` (each taken
/// kDropKillMargin early).
float first_kill_end(const Autopilot::View& v, float t, float end);

/// Runs the plan (`count` jump times in seconds, in order) from step k in state s, and writes the
/// state at the start of each step into `record` (may be null). Unless `whole_horizon`, the check
/// ends a moment after the plan's jumps are made and the character stands again. Robots shatter
/// until `immune_for`. The check looks no further than steps ending by `until`.
Outcome simulate(PlanTimeline& line, const Autopilot::View& v, const float* planned, int count, bool whole_horizon,
                 float immune_for, int k, SimState s, Record* record, float until = kClear);

/// The plan `planned` differs from the plan checked before it (`parent`, whose steps are in
/// `parent_record`) only from its jump number `from` on: until that jump the character moves
/// alike, so the check starts at the step that jump is made in, from the parent's state there
/// when the parent's record holds it, else from the start.
Outcome resume(PlanTimeline& line, const Autopilot::View& v, const float* planned, int count, int from,
               bool whole_horizon, float immune_for, const Outcome& parent, const Record& parent_record,
               Record* out);

/// The search for a plan. Each check spends one of `budget`; records[c] holds the steps of the
/// plan with c jumps checked last (a first jump's: kept for each step it may be made in), which
/// the plans with one jump more start from. Kept between frames (its records are large and need
/// no clearing).
struct Search {
  PlanTimeline* line = nullptr;
  const Autopilot::View* view = nullptr;
  int budget = 0;
  Outcome idle{kClear, 0};
  Record records[1 + kMaxJumps];

  /// Starts a search: checks the plan with no jump into records[0], over the whole horizon or
  /// as far as steps ending by `until`.
  void begin(PlanTimeline& timeline, const Autopilot::View& v, int checks, float until = kClear);
  /// True when a first jump at `at[0]`, followed by at most `extra` more jumps, keeps the way
  /// clear (`at` has room for kMaxJumps jump times).
  bool clear_with(float* at, int extra);

 private:
  /// With `count` jumps the plan meets trouble (`fail`; its steps in `record`): true when at
  /// most `extra` more keep the way clear.
  bool clear_later(float* at, int count, int extra, const Outcome& fail, const Record& record);
  /// True when the plan `at` (count jumps: the plan before it and one more), followed by at most
  /// `extra` more jumps, keeps the way clear.
  bool clear_next(float* at, int count, int extra, const Outcome& parent, const Record& parent_record);

  // The checks of a first jump made in each of the first steps, as made in the search `search`.
  struct First {
    uint64_t search = 0;
    Outcome outcome{kClear, 0};
    Record record;
  };
  static constexpr int kFirsts = 48;  // first jumps come within 0.8 s at 60 frames a second
  First firsts[kFirsts];
  uint64_t searches = 0;
};

}  // namespace bb::app::check
