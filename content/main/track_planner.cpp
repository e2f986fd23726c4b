#include "content/main/track_planner.h"

#include <algorithm>
#include <cmath>

#include "content/main/track_layout.h"

namespace bb::content {

using namespace layout;

namespace {

// The scene's starting block "MusicCube(Clone)" reaches from here to +kBlockLength at the run
// start; the planned blocks follow it, each overlapping the one before as the spawner's do.
constexpr double kStartBlockU = kPlayerHomeX - 20;
constexpr double kStride = kTrackSpeed * kBlockPeriod;
constexpr double kFirstBlockU = kStartBlockU + kStride;
constexpr float kGroundCentreY = -2.0f;  // "MusicCube" (top at kGroundTop)
// Around a change of floor height the character has a step to take: no piece that near.
constexpr double kStepClear = 1.1;
// A row holds every other piece back this long at most (from its start).
constexpr double kRowHold = 7.0;
constexpr double kRowSpan = kRowSpacing * (kRowHurdles - 1) / kTrackSpeed;
constexpr double kStepsSpan = kStepSpacing * kStepCount / kTrackSpeed;
constexpr float kLowY = 0.15f, kHighY = 0.5f;  // where falling pieces are made (the spawner's range)

double block_u(int k) { return kFirstBlockU + kStride * k; }

}  // namespace

TrackStyle level_style(int level, double beat) {
  const double d = std::clamp((level - 1) / 15.0, 0.0, 1.0);
  TrackStyle s;
  s.beat = beat > 0.05 ? beat : 0.5;
  s.first_piece = 5.0;
  s.min_gap = 0.9;
  s.gap_lo = 2.0 - 1.1 * d;
  s.gap_hi = 3.2 - 1.8 * d;
  s.raised = 0.1 + 0.45 * d;
  s.lasers = level >= 2;
  s.hurdle_rows = level >= 4;
  s.gate_rows = level >= 7;
  s.rows = 0.03 + 0.04 * d;
  s.ring_top = static_cast<float>(1.6 + 0.7 * d);
  s.steps = level >= 2;
  s.drones = level >= 3;
  s.gates = level >= 5;
  return s;
}

TrackStyle extreme_style() {
  TrackStyle s;
  s.beat = 0.25;
  s.first_piece = 4.0;
  s.min_gap = 0.9;
  s.gap_lo = 0.85;  // snaps to 1.0 s mostly, now and then 1.25 s
  s.gap_hi = 1.2;
  s.raised = 0.6;
  s.lasers = s.hurdle_rows = s.gate_rows = true;
  s.rows = 0.08;
  s.ring_top = 2.3f;
  s.drones = s.gates = s.steps = true;
  return s;
}

TrackPlanner::TrackPlanner(TrackStyle style, uint64_t seed) : style_(style), rng_(seed) {
  next_piece_ = snap(std::ceil(style_.first_piece / style_.beat) * style_.beat);
}

double TrackPlanner::arrival(double u) { return (u - kPlayerHomeX) / kTrackSpeed; }
double TrackPlanner::coordinate(double t) { return kPlayerHomeX + kTrackSpeed * t; }

double TrackPlanner::snap(double t) const { return std::round(t / style_.beat) * style_.beat; }

void TrackPlanner::plan_floor(double until, std::vector<TrackItem>& out) {
  while (blocks_.empty() || arrival(block_u(static_cast<int>(blocks_.size()) - 1)) < until) {
    const int k = static_cast<int>(blocks_.size());
    Ground g = Ground::Plain;
    // The first block is plain ground: the run warms up on the flat.
    if (k > 0 && rng_.float_inclusive(0, 1) < style_.raised)
      g = rng_.int_inclusive(0, 1) == 0 ? Ground::Raised : Ground::Ceiling;
    blocks_.push_back(g);
    TrackItem b;
    b.u = block_u(k);
    b.block = true;
    b.lifetime = true;
    b.name = g == Ground::Plain ? "MusicCube" : g == Ground::Raised ? "MusicCubeTop" : "MusicCubeWall";
    b.y = g == Ground::Plain ? kGroundCentreY : kRaisedCentreY;
    out.push_back(std::move(b));
  }
}

TrackPlanner::Ground TrackPlanner::ground_at(double t) const {
  const double u = coordinate(t);
  Ground g = Ground::Plain;  // the starting block
  for (size_t k = 0; k < blocks_.size(); ++k)
    if (block_u(static_cast<int>(k)) <= u) g = blocks_[k];
  return g;
}

bool TrackPlanner::level_between(double t0, double t1) const {
  // The character is kPlayerSize wide: a front this close either way is under it.
  const double u0 = coordinate(t0) - kPlayerSize, u1 = coordinate(t1) + kPlayerSize;
  auto raised = [](Ground g) { return g != Ground::Plain; };
  const bool start = raised(ground_at(t0));
  for (size_t k = 0; k < blocks_.size(); ++k) {
    const double u = block_u(static_cast<int>(k));
    if (u > u0 && u < u1 && raised(blocks_[k]) != start) return false;
    if (u > u0 && u < u1 && k > 0 && raised(blocks_[k - 1]) != raised(blocks_[k])) return false;
  }
  return true;
}

void TrackPlanner::piece_at(double t, std::vector<TrackItem>& out) {
  const Ground g = ground_at(t);
  const bool row_fits = g == Ground::Plain && level_between(t - kStepClear, t + kRowSpan + kStepClear);
  // Now and then a row, where one fits (it holds everything else back for a while). Otherwise
  // the spawner's table without the rows and the pieces this scene has no template for:
  // pyramids three times as likely as anything else, one of those three held back over a
  // raised block.
  struct Choice {
    const char* name;
    int weight;
  };
  const bool any_row = row_fits && (style_.hurdle_rows || style_.gate_rows);
  const bool row = any_row && rng_.float_inclusive(0, 1) < style_.rows;
  // The gate's button comes kPortalGap before its band; the steps reach kStepSpacing * count on.
  const bool plain = g == Ground::Plain;
  const bool gate_fits = plain && level_between(t - kPortalGap / kTrackSpeed - kStepClear, t + kStepClear);
  const bool steps_fit = plain && level_between(t - kStepClear, t + kStepsSpan + kStepClear);
  const Choice choices[] = {
      {"Piramid3D", row ? 0 : g == Ground::Raised ? 2 : 3},
      {"Circle3D", row ? 0 : 1},
      {"Lazer", !row && style_.lasers ? 1 : 0},
      {"Row1", row && style_.hurdle_rows ? 1 : 0},
      {"Row2", row && style_.gate_rows ? 1 : 0},
      {"BoostCube", !row && style_.drones && g != Ground::Raised ? 1 : 0},
      {"PortalX", !row && style_.gates && gate_fits ? 1 : 0},
      {"CubeSteps", !row && style_.steps && steps_fit ? 1 : 0},
  };
  int total = 0;
  for (const Choice& c : choices) total += c.weight;
  int pick = rng_.int_inclusive(0, total - 1);
  const Choice* chosen = &choices[0];
  for (const Choice& c : choices) {
    if (pick < c.weight) {
      chosen = &c;
      break;
    }
    pick -= c.weight;
  }

  TrackItem p;
  p.name = chosen->name;
  p.u = coordinate(t);
  const std::string& n = p.name;
  if (n == "Circle3D") {
    // The hole must be reachable from the floor under it (and under a ceiling).
    float lo = 1.0f, hi = style_.ring_top;
    if (g == Ground::Raised) lo = 1.5f, hi = std::clamp(style_.ring_top + 0.4f, 1.6f, 2.2f);
    if (g == Ground::Ceiling) lo = 1.2f, hi = 1.6f;
    p.y = rng_.float_inclusive(lo, hi);
    p.euler = {0, 335, 0};
    p.lifetime = true;
  } else if (n == "Row1" || n == "Row2" || n == "PortalX") {
    p.y = kRowY;
    p.lifetime = n == "PortalX";
  } else if (n == "CubeSteps") {
    p.y = kGroundTop;
    p.lifetime = true;
  } else if (n == "BoostCube") {
    p.y = rng_.float_inclusive(kLowY, kHighY);
    p.euler = {0, 0, 180};
  } else {
    p.y = rng_.float_inclusive(kLowY, kHighY);
    p.euler = {0, 0, 180};
    p.lifetime = true;
  }
  out.push_back(std::move(p));

  // The next slot: a drawn gap on the grid, never under the least gap; after a row, its hold.
  const double slots_min = std::ceil(style_.min_gap / style_.beat - 1e-6);
  double gap = snap(rng_.float_inclusive(static_cast<float>(style_.gap_lo), static_cast<float>(style_.gap_hi)));
  gap = std::max(gap, slots_min * style_.beat);
  if (row) gap = std::max(gap, std::ceil(kRowHold / style_.beat - 1e-6) * style_.beat);
  if (n == "CubeSteps") gap = std::max(gap, std::ceil((kStepsSpan + kStepClear) / style_.beat) * style_.beat);
  next_piece_ = t + gap;
}

void TrackPlanner::plan(double pieces_until, double floor_until, std::vector<TrackItem>& out) {
  std::vector<TrackItem> made;
  // The floor is planned well past the pieces, so each piece knows what it lands on.
  plan_floor(std::max(floor_until, pieces_until + kRowSpan + 2 * kStepClear + kBlockPeriod), made);
  while (next_piece_ <= pieces_until) {
    const double t = next_piece_;
    // Nothing under a ceiling: its wall is the piece there, passed upside down.
    if (!level_between(t - kStepClear, t + kStepClear) || ground_at(t) == Ground::Ceiling ||
        ground_at(t + kStepClear) == Ground::Ceiling) {
      next_piece_ = t + style_.beat;  // a step in the floor here: try the next slot
      continue;
    }
    piece_at(t, made);
  }
  std::stable_sort(made.begin(), made.end(), [](const TrackItem& a, const TrackItem& b) {
    if (a.u != b.u) return a.u < b.u;
    return a.block && !b.block;
  });
  for (TrackItem& i : made) out.push_back(std::move(i));
}

}  // namespace bb::content
