#pragma once
// The autopilot's view of the track over its planning horizon, worked out once per look. The
// character stays at one x while the track comes to it, so whatever a plan does, the same pieces
// cover the character's column at each physics step: they are found once, moved to where they
// will be, and a plan's check then only compares heights. A step's pieces are found when a check
// first comes to it (most frames look only a little way ahead).

#include <cstdint>
#include <vector>

#include "app/autopilot.h"

namespace bb::app {

class PlanTimeline {
 public:
  /// Steps of the horizon worked out (a plan's check never goes past the last).
  static constexpr int kMaxSteps = 96;

  PlanTimeline();
  /// Starts the horizon for `view`, which must stay as it is while the timeline is read; vectors
  /// keep their room, so a frame allocates nothing once the busiest track has been seen.
  void build(const Autopilot::View& view, float step, float horizon);
  /// Finds the pieces of every step up to k (steps are found in order, each once).
  void reach(int k) {
    while (built_ <= k && built_ < steps_) add_step();
  }

  struct Floor {
    float y0, y1;
    bool resets;
  };
  struct Hazard {
    float y0, y1;
    int ring;    // the ring whose hole makes it harmless, or -1
    int robot;   // a robot (harmless while the drop attack lasts): its slot for the check, else -1
  };
  struct Ring {
    float y0, y1;
    int index;
  };
  template <class T>
  struct Span {
    const T* first;
    const T* last;
    const T* begin() const { return first; }
    const T* end() const { return last; }
  };

  /// True when `b` may come to the column of a character at x `px` (half its size `half`) within
  /// `last` seconds: any piece but one moving left that is behind the column now or still ahead of
  /// it then.
  static bool may_come(const Autopilot::Box& b, float px, float half, float last);
  /// True when nothing that hurts or must be flown through comes to the character's column by
  /// `until` seconds from now, whatever the character does (no check can meet trouble by then).
  bool quiet_until(float until) const;

  int steps() const { return steps_; }
  /// The step's start time (the simulation's t) and end time (when its positions hold).
  float start(int k) const { return start_[k]; }
  float at(int k) const { return at_[k]; }
  /// The first step that starts at or after `t` (steps() when none).
  int step_at(float t) const;
  /// Floors under or over the character's column at the end of step k, in the view's order
  /// (this and the next three: only for a step reached).
  Span<Floor> floors(int k) const { return span(floors_, floor_at_, k); }
  /// Hazards in the column (with all a fast mover swept through during the step).
  Span<Hazard> hazards(int k) const { return span(hazards_, hazard_at_, k); }
  /// Rings whose hole is in the column.
  Span<Ring> rings(int k) const { return span(rings_, ring_at_, k); }
  /// Rings wholly behind the character at the end of step k, one bit each.
  uint32_t behind(int k) const { return behind_[k]; }

  // A piece that may come to the column over the horizon: its place in the view, and the steps
  // [lo, hi) outside which it is surely not in the column (worked out on the first step found).
  struct Near {
    uint32_t index;
    int lo, hi;
    int robot = -1;  // a robot's slot for the check (the first 32 near robots), else -1
  };
  /// The view's floors and hazards that may come to the column, in the view's order.
  const std::vector<Near>& near_floors() const { return near_floors_; }
  const std::vector<Near>& near_hazards() const { return near_hazards_; }

 private:
  template <class T>
  static Span<T> span(const std::vector<T>& v, const uint32_t* at, int k) {
    return {v.data() + at[k], v.data() + at[k + 1]};
  }
  void add_step();
  void find_ranges();
  int steps_ = 0;
  int built_ = 0;
  const Autopilot::View* view_ = nullptr;
  float step_ = 0;
  size_t rings_seen_ = 0;  // rings followed (the first few of the view's)
  float clock_step_ = 0, clock_horizon_ = 0;  // what the step times below were worked out for
  int clock_steps_ = 0;
  float start_[kMaxSteps] = {};
  float at_[kMaxSteps] = {};
  uint32_t behind_[kMaxSteps] = {};
  std::vector<Floor> floors_;
  std::vector<Hazard> hazards_;
  std::vector<Ring> rings_;
  // Where each step's pieces start in the lists above (one more entry: where the last ends).
  uint32_t floor_at_[kMaxSteps + 1] = {}, hazard_at_[kMaxSteps + 1] = {}, ring_at_[kMaxSteps + 1] = {};
  std::vector<Near> near_floors_, near_hazards_;  // pieces that may come to the column
};

}  // namespace bb::app
