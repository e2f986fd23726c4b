#include "app/autopilot_check.h"

#include <algorithm>
#include <limits>

namespace bb::app::check {

SimState start_state(const Autopilot::View& v) {
  SimState s;
  s.jumps = v.jumps;
  s.y = v.py, s.vy = v.vy;
  // Falling, the character has not just jumped: a landing right away gives the jumps back.
  if (v.vy < 0) s.jumped_at = -1;
  s.dropped = v.dropping;
  s.grounded = v.grounded;
  if (v.dropping) s.kill_end = first_kill_end(v, -std::numeric_limits<float>::infinity(), s.kill_end);
  return s;
}

float first_kill_end(const Autopilot::View& v, float t, float end) {
  for (int i = 0; i < v.kill_end_count; ++i)
    if (v.kill_ends[i] + kDropKillMargin > t) end = std::min(end, v.kill_ends[i] - kDropKillMargin);
  return end;
}

namespace {

// Copies a state field by field: a whole-struct copy makes the compiler spill the state to the
// stack and read it back in wide loads that wait on the narrow stores before them, which cost
// more than the rest of a step.
// A field added to SimState must be copied here too; the size check below is there to say so.
static_assert(sizeof(SimState) == 52, "SimState changed: copy its new fields in keep()");
inline void keep(SimState& d, const SimState& s) {
  d.next = s.next, d.jumps = s.jumps, d.jumped_at = s.jumped_at, d.landed_at = s.landed_at, d.end = s.end;
  d.y = s.y, d.vy = s.vy, d.hit = s.hit, d.dropped = s.dropped, d.drop_landed = s.drop_landed;
  d.robot_broken = s.robot_broken, d.grounded = s.grounded, d.kill_end = s.kill_end, d.broken = s.broken;
}

}  // namespace

Outcome simulate(PlanTimeline& line, const Autopilot::View& v, const float* planned, int count, bool whole_horizon,
                 float immune_for, int k, SimState s, Record* record, float until) {
  if (record) record->from = k;
  // The record holds the steps gone through, the one that met trouble included.
  auto stop = [record](float at, int step, int held) {
    if (record) record->to = held;
    return Outcome{at, step};
  };
  // Once the planned jumps are made and the character stands again, what follows is for later
  // decisions, given a moment to react.
  const float last_jump = count > 0 ? planned[count - 1] : 0;
  for (; k < line.steps() && line.start(k) < s.end && line.at(k) <= until; ++k) {
    line.reach(k);
    if (record) keep(record->at[k], s);
    const float t = line.start(k);
    const bool lagging = s.landed_at >= 0 && t < s.landed_at + kLandingLag;
    while (s.next < count && t >= planned[s.next] && !lagging) {
      ++s.next;
      if (s.jumps > 0) --s.jumps, s.vy = v.jump_speed, s.jumped_at = t, s.landed_at = -1, s.grounded = false;
    }
    if (!s.dropped && v.drop_at >= 0 && t >= v.drop_at - 1e-4f && (!v.drop_when_falling || s.vy < -kDropSpeedMin)) {
      s.vy = -v.jump_speed, s.dropped = true;
      if (s.grounded) s.drop_landed = t;
      // A timer that may run out after the drop ends its attack (either way of the margin).
      s.kill_end = first_kill_end(v, t, s.kill_end);
    }
    s.vy -= v.gravity * kStep;
    s.y += s.vy * kStep;
    const float at = line.at(k);

    // Standing on the highest floor under the character (a low step lifts it up); a ceiling
    // stops it going up.
    const float feet = s.y - v.half;
    float top = -kClear;
    bool resets = true;
    // (Picked without branches: which floor is highest is as good as random to the predictor.)
    const float reach = feet + kStepUp;
    for (const PlanTimeline::Floor& f : line.floors(k)) {
      const bool under = f.y1 <= reach && f.y1 > top;
      top = under ? f.y1 : top;
      resets = under ? f.resets : resets;
      if (s.vy > 0 && f.y0 > feet + v.half && s.y + v.half > f.y0) s.y = f.y0 - v.half, s.vy = 0;
    }
    if (feet < top + 0.01f && s.vy <= 0) {
      s.y = top + v.half, s.vy = 0;
      s.grounded = true;
      if (s.dropped && s.drop_landed < 0) s.drop_landed = at;
      if (at > s.jumped_at + 0.1f && resets) {
        if (s.jumps < 2 && s.landed_at < 0) s.landed_at = at;
        s.jumps = 2;
      }
      // (Not on a block that leaves the character without a jump: nothing is free from there.)
      if (!whole_horizon && s.next >= count && at >= last_jump && s.end == kHorizon && s.jumps > 0)
        s.end = std::min(kHorizon, at + kReact);
    }

    const float y0 = s.y - v.half, y1 = s.y + v.half;
    for (const PlanTimeline::Ring& r : line.rings(k))
      if (r.y0 < y1 && r.y1 > y0) s.hit |= 1u << r.index;
    for (const PlanTimeline::Hazard& h : line.hazards(k)) {
      if (h.ring >= 0 && h.ring < 16 && (s.hit >> h.ring & 1u)) continue;
      if (h.robot >= 0 && (s.broken >> h.robot & 1u)) continue;
      if (h.robot >= 0 && ((at >= v.immune_from && at < immune_for) ||
                           (s.dropped && at < s.kill_end && (s.drop_landed < 0 || at < s.drop_landed + kDropKillFor)))) {
        // It shatters on the character, but its body still stops a rise under way, and the
        // first one met stops a fall too: the character drops on from where it broke it.
        if (h.y0 < y1 && h.y1 - kRobotHop > y0) {
          if (s.vy > 0) s.vy = 0;
          else if (!s.robot_broken) {
            // The step it breaks in stops the character dead: it falls on only a step later.
            s.vy = v.gravity * kStep, s.robot_broken = true;
          }
          s.broken |= 1u << h.robot;
        }
        continue;
      }
      if (h.y0 < y1 && h.y1 > y0) return stop(at, k, k + 1);
    }
    if (line.behind(k) & ~s.hit) return stop(at, k, k + 1);
  }
  return stop(kClear, k, k);
}

Outcome resume(PlanTimeline& line, const Autopilot::View& v, const float* planned, int count, int from,
               bool whole_horizon, float immune_for, const Outcome& parent, const Record& parent_record,
               Record* out) {
  const int k = line.step_at(planned[from]);
  // Trouble that came before the new jump is the same, and so is a whole horizon without it
  // (nothing of this plan is checked, so its record holds nothing).
  if ((parent.at < kClear && k > parent.step) ||
      (parent.at >= kClear && parent.step >= line.steps() && k >= line.steps())) {
    if (out) out->from = out->to = 0;
    return parent;
  }
  // The parent's state at step k is there only when its check went through that step: one that
  // stopped a moment after landing, or that started later, never wrote it.
  if (k >= line.steps() || !parent_record.holds(k))
    return simulate(line, v, planned, count, whole_horizon, immune_for, 0, start_state(v), out);
  SimState s = parent_record.at[k];
  s.end = kHorizon;  // with a jump still to come the check goes on
  return simulate(line, v, planned, count, whole_horizon, immune_for, k, s, out);
}

void Search::begin(PlanTimeline& timeline, const Autopilot::View& v, int checks, float until) {
  line = &timeline;
  view = &v;
  budget = checks;
  ++searches;
  idle = simulate(timeline, v, nullptr, 0, true, v.immune_for, 0, start_state(v), &records[0], until);
}

bool Search::clear_with(float* at, int extra) {
  if (budget-- <= 0) return false;
  // A first jump's check goes the same way for every jump time in the same step: it is made once
  // a search (into a record of its own, which plans with more jumps start from).
  const int k = line->step_at(at[0]);
  Outcome o;
  const Record* record = &records[1];
  if (k < kFirsts) {
    First& first = firsts[k];
    record = &first.record;
    if (first.search != searches) {
      first.outcome = resume(*line, *view, at, 1, 0, false, view->immune_for, idle, records[0], &first.record);
      first.search = searches;
    }
    o = first.outcome;
  } else {
    o = resume(*line, *view, at, 1, 0, false, view->immune_for, idle, records[0], &records[1]);
  }
  return o.at >= kClear || clear_later(at, 1, extra, o, *record);
}

bool Search::clear_later(float* at, int count, int extra, const Outcome& fail, const Record& record) {
  if (extra <= 0 || count == kMaxJumps) return false;
  // One more jump somewhere between the last one and the trouble.
  const float last = at[count - 1];
  for (float t = last + kNextJumpMin; t < fail.at && t < last + kNextJumpMax; t += kNextJumpStep) {
    at[count] = t;
    if (clear_next(at, count + 1, extra - 1, fail, record)) return true;
    if (budget <= 0) return false;
  }
  return false;
}

bool Search::clear_next(float* at, int count, int extra, const Outcome& parent, const Record& parent_record) {
  if (budget-- <= 0) return false;
  const bool later = extra > 0 && count < kMaxJumps;
  Record* out = count < kMaxJumps ? &records[count] : nullptr;
  // A jump pressed with none left changes nothing: from its step on the plan goes as the one
  // before it, to the same trouble (no landing gave jumps back in between, so neither check had
  // ended there). Only a plan no other follows can skip its check, as it needs no record. (Not a
  // first jump: doing nothing is checked over the whole horizon, a plan only until a while after
  // it has landed.)
  if (!later) {
    const int k = line->step_at(at[count - 1]);
    if (parent_record.holds(k) && parent_record.at[k].jumps == 0) {
      if (out) out->from = out->to = 0;
      return false;
    }
  }
  const Outcome o = resume(*line, *view, at, count, count - 1, false, view->immune_for, parent, parent_record, out);
  return o.at >= kClear || (later && clear_later(at, count, extra, o, *out));
}

}  // namespace bb::app::check
