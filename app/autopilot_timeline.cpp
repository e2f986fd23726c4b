#include "app/autopilot_timeline.h"

#include <algorithm>

namespace bb::app {

namespace {
constexpr size_t kRingSlots = 16;  // rings followed by a plan's check
constexpr float kSlack = 0.01f;    // room for rounding when leaving out what never comes near
}

PlanTimeline::PlanTimeline() {
  // Room for a busy track, so the first busy stretch of a run does not allocate either.
  floors_.reserve(kMaxSteps * 16), hazards_.reserve(kMaxSteps * 16), rings_.reserve(kMaxSteps * 4);
  near_floors_.reserve(256), near_hazards_.reserve(256);
}

namespace {

// A piece moving left (even speeding up) that starts behind the column or is still ahead of it
// `last` seconds from now never comes near it until then.
bool never_near(const Autopilot::Box& b, float x0, float x1, float px, float last) {
  if (b.vx > 0 || b.ax > 0) return false;
  return Autopilot::moved_along(b, 0, px).x1 < x0 - kSlack || Autopilot::moved_along(b, last, px).x0 > x1 + kSlack;
}

// Where a hazard is at the end of a step at `at`: a fast mover with all it swept through since
// the step before. Sets `gone` when it has gone below where it is no harm.
Autopilot::Box hazard_at(const Autopilot::Box& b, float at, float step, float px, bool* gone) {
  Autopilot::Box h = Autopilot::moved(b, at, px);
  if (gone) *gone = h.y0 < b.gone_below;
  if (b.ax != 0 || b.ay != 0) {
    const Autopilot::Box before = Autopilot::moved(b, at - step, px);
    h.x0 = std::min(h.x0, before.x0), h.x1 = std::max(h.x1, before.x1);
    h.y0 = std::min(h.y0, before.y0), h.y1 = std::max(h.y1, before.y1);
  }
  return h;
}

// The same along x only.
Autopilot::Along hazard_along(const Autopilot::Box& b, float at, float step, float px) {
  Autopilot::Along h = Autopilot::moved_along(b, at, px);
  if (b.ax != 0 || b.ay != 0) {
    const Autopilot::Along before = Autopilot::moved_along(b, at - step, px);
    h.x0 = std::min(h.x0, before.x0), h.x1 = std::max(h.x1, before.x1);
  }
  return h;
}

// The first of the steps [lo, hi) at which `holds` (false, then true from some step on) is true;
// hi when none.
template <class Pred>
int first_step(int lo, int hi, Pred holds) {
  while (lo < hi) {
    const int mid = lo + (hi - lo) / 2;
    if (holds(mid)) hi = mid;
    else lo = mid + 1;
  }
  return lo;
}

}  // namespace

bool PlanTimeline::may_come(const Autopilot::Box& b, float px, float half, float last) {
  return !never_near(b, px - half, px + half, px, last);
}

bool PlanTimeline::quiet_until(float until) const {
  const Autopilot::View& v = *view_;
  const float x0 = v.px - v.half, x1 = v.px + v.half, last = until + step_;
  for (const Near& n : near_hazards_)
    if (!never_near(v.hazards[n.index], x0, x1, v.px, last)) return false;
  for (size_t i = 0; i < rings_seen_; ++i)
    if (!never_near(v.rings[i], x0, x1, v.px, last)) return false;
  return true;
}

void PlanTimeline::build(const Autopilot::View& v, float step, float horizon) {
  view_ = &v;
  step_ = step;
  steps_ = built_ = 0;
  floors_.clear(), hazards_.clear(), rings_.clear();
  const float x0 = v.px - v.half, x1 = v.px + v.half;
  rings_seen_ = std::min(v.rings.size(), kRingSlots);
  // Pieces that never come near the column over the horizon are left out.
  const float last = horizon + step;
  near_floors_.clear(), near_hazards_.clear();
  for (size_t i = 0; i < v.floors.size(); ++i)
    if (!never_near(v.floors[i], x0, x1, v.px, last)) near_floors_.push_back({static_cast<uint32_t>(i), 0, 0});
  // Each near robot gets a slot of its own (a bit of the check's `broken`); past 32 a robot is
  // checked as a plain hazard, which only ever makes a plan look worse.
  int robots = 0;
  for (size_t i = 0; i < v.hazards.size(); ++i)
    if (!never_near(v.hazards[i], x0, x1, v.px, last)) {
      const int slot = v.hazards[i].robot && robots < 32 ? robots++ : -1;
      near_hazards_.push_back({static_cast<uint32_t>(i), 0, 0, slot});
    }
  // The same clock as the check's own loop, so every step's time is the very same float (kept
  // from the last build with the same step and horizon).
  if (clock_steps_ == 0 || step != clock_step_ || horizon != clock_horizon_) {
    for (float t = 0; t < horizon && steps_ < kMaxSteps; t += step) {
      start_[steps_] = t;
      at_[steps_] = t + step;
      ++steps_;
    }
    clock_step_ = step, clock_horizon_ = horizon, clock_steps_ = steps_;
  }
  steps_ = clock_steps_;
  floor_at_[0] = hazard_at_[0] = ring_at_[0] = 0;
}

int PlanTimeline::step_at(float t) const {
  // Steps are about a step apart: a guess from the time lands on the step or next to it, and the
  // walks settle it (a NaN guess starts from the first step).
  const float guess = t / step_;
  int k = guess > 0 ? (guess < static_cast<float>(steps_) ? static_cast<int>(guess) : steps_) : 0;
  while (k > 0 && start_[k - 1] >= t) --k;
  while (k < steps_ && start_[k] < t) ++k;
  return k;
}

void PlanTimeline::find_ranges() {
  using Box = Autopilot::Box;
  const Autopilot::View& v = *view_;
  const float x0 = v.px - v.half, x1 = v.px + v.half;
  // A piece moving left, even speeding up, reaches the column's right side from some step on and
  // has left its left side from some later step on: the same sums the steps make, so the range
  // found is exact. Any other piece is looked at on every step.
  for (Near& n : near_floors_) {
    const Box& f = v.floors[n.index];
    n.lo = 0, n.hi = steps_;
    if (f.vx > 0) continue;
    n.lo = first_step(0, steps_, [&](int k) { return f.x0 + f.vx * at_[k] < x1; });
    n.hi = first_step(n.lo, steps_, [&](int k) { return !(f.x1 + f.vx * at_[k] > x0); });
  }
  for (Near& n : near_hazards_) {
    const Box& b = v.hazards[n.index];
    n.lo = 0, n.hi = steps_;
    if (b.vx > 0 || b.ax > 0) continue;
    n.lo = first_step(0, steps_, [&](int k) { return hazard_along(b, at_[k], step_, v.px).x0 < x1; });
    n.hi = first_step(n.lo, steps_, [&](int k) { return !(hazard_along(b, at_[k], step_, v.px).x1 > x0); });
  }
}

void PlanTimeline::add_step() {
  using Box = Autopilot::Box;
  const Autopilot::View& v = *view_;
  if (built_ == 0) find_ranges();
  const int k = built_;
  const float x0 = v.px - v.half, x1 = v.px + v.half;
  const float at = at_[built_];
  for (const Near& n : near_floors_) {
    if (k < n.lo || k >= n.hi) continue;
    const Box& f = v.floors[n.index];
    if (f.x0 + f.vx * at < x1 && f.x1 + f.vx * at > x0) floors_.push_back({f.y0, f.y1, f.resets});
  }
  for (size_t i = 0; i < rings_seen_; ++i) {
    const Box r = Autopilot::moved(v.rings[i], at, v.px);
    if (r.x0 < x1 && r.x1 > x0) rings_.push_back({r.y0, r.y1, static_cast<int>(i)});
  }
  for (const Near& n : near_hazards_) {
    if (k < n.lo || k >= n.hi) continue;
    const uint32_t i = n.index;
    const Box& b = v.hazards[i];
    bool gone = false;
    const Box h = hazard_at(b, at, step_, v.px, &gone);
    if (gone) continue;
    if (h.x0 < x1 && h.x1 > x0) {
      const int ring = i < v.hazard_ring.size() ? v.hazard_ring[i] : -1;
      hazards_.push_back({h.y0, h.y1, ring, n.robot});
    }
  }
  uint32_t behind = 0;
  for (size_t i = 0; i < rings_seen_; ++i)
    if (v.rings[i].x1 + v.rings[i].vx * at < x0) behind |= 1u << i;
  behind_[built_] = behind;
  ++built_;
  floor_at_[built_] = static_cast<uint32_t>(floors_.size());
  hazard_at_[built_] = static_cast<uint32_t>(hazards_.size());
  ring_at_[built_] = static_cast<uint32_t>(rings_.size());
}

}  // namespace bb::app
