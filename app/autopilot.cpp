#include "app/autopilot.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <vector>

#include "app/autopilot_check.h"
#include "app/autopilot_timeline.h"
#include "app/driver.h"
#include "engine/core/engine.h"
#include "engine/core/frame_trace.h"
#include "engine/input/input.h"
#include "engine/physics/components.h"
#include "game/player/player_movement.h"

namespace bb::app {

namespace {

using namespace check;

// Planning, in game seconds and frames of 1/60 s (the check's own figures are with it).
constexpr float kDecideWithin = 0.65f;  // act only once doing nothing meets trouble this soon
constexpr int kLatestJump = 48;         // first jumps are tried up to this many frames ahead
constexpr int kExtraJumps = kMaxJumps - 1;  // later jumps of a plan
constexpr int kPlanBudget = 2500;
constexpr int kDropBudget = 2500;  // checks a frame may spend on all its searches with a drop
// Safety margins around what hurts, and inside what must be flown through.
constexpr float kHazardMarginX = 0.06f, kHazardMarginY = 0.1f;
constexpr float kRingInset = 0.12f;
constexpr float kLookAhead = 32;        // pieces farther than this ahead are ignored
// The check of doing nothing is made again only once its trouble comes within this much of the
// moment a decision is due, after this long at most, or once what the character meets (or the
// character itself) is not where the check saw it going, within these slacks.
constexpr float kForeseeMargin = 0.1f;
constexpr double kForeseeFor = 0.5;
constexpr float kForeseeUntil = kDecideWithin + kForeseeMargin + static_cast<float>(kForeseeFor) + kStep;
constexpr float kForeseeSlackX = 0.02f, kForeseeSlackY = 0.02f, kForeseeSlackVy = 0.2f;
// Drones, once set off: how fast they speed up (a push every frame, a little over 1.2 times the
// force per second for their mass of 1, less gravity going up), by their pose.
constexpr float kDroneRise = 520, kDroneDive = 540, kDroneShot = 3600;
constexpr float kDroneReach = 2.0f, kDroneShotReach = 3.8f;
// The gravity switch: made when a wall under a ceiling is this near, undone once it has passed.
constexpr float kSwitchAhead = 6.0f;
constexpr float kRoofAhead = 4.0f;      // the ceiling must go on at least this far to switch up
constexpr int kSwitchSettle = 20;       // frames between switches
// The drop attack against robots: made for a robot that arrives within this window of seconds;
// it lasts a little over a second from the landing.
// In the air the drop is made at once (the character must move faster than kDropSpeedMin up or
// down); from the ground it takes a hop first, and the robots shatter from kHopDropTakes on. A
// drop is made only where some plan keeps the way clear after it.
constexpr float kDropAttackSoonest = 0.2f, kDropAttackLatest = 1.0f;
constexpr float kDropKillTimer = 1.1f;   // each landing's own timer (the first to run out ends the attack)
constexpr size_t kKillTimersKept = 16;  // drop attack timers kept running at once (the view takes the first few)
constexpr float kDropAttackClear = 0.6f;  // from the ground: nothing else in the way this soon
constexpr int kDropLatestSteps = 25;  // a rescuing drop is looked for this many physics steps ahead
constexpr float kHopDropTakes = 0.1f;
constexpr float kRobotMeets = 0.05f;  // a robot met this long before the attack ends still breaks
constexpr int kHopDropFrames = 8;  // frames before the next jump after a hop and drop
// With no clear plan, drops planned among the jumps are tried every other physics step this far.
constexpr int kDropPlanSteps = 60, kDropPlanEvery = 2;

// The body that carries an object: its own or the nearest ancestor's.
Rigidbody* body_of(Object& o) {
  for (Object* cur = &o; cur; cur = cur->parent())
    if (auto* rb = cur->get<Rigidbody>()) return rb;
  return nullptr;
}

// An object's place, turn and scale in the world, worked out as the object's own accessors do
// (to the bit), with each parent's worked out once.
struct Pose {
  Vec3 p;
  Quat r;
  Vec3 s;
};
Pose pose_of(const Object& o) {
  if (!o.parent()) return {o.local_position(), o.local_rotation(), o.local_scale()};
  const Pose up = pose_of(*o.parent());
  return {up.p + up.r * scale(up.s, o.local_position()), (up.r * o.local_rotation()).normalized(),
          scale(up.s, o.local_scale())};
}

// The world box of a box collider on an object at `pose`, flattened to the xy plane, moving at vx.
Autopilot::Box world_box(const Pose& pose, const BoxCollider& c, float vx) {
  Vec3 centre = pose.p + pose.r * scale(pose.s, c.center());
  Vec3 h = scale(c.size(), pose.s) * 0.5f;
  Quat r = pose.r;
  Vec3 ax = r * Vec3{h.x, 0, 0}, ay = r * Vec3{0, h.y, 0}, az = r * Vec3{0, 0, h.z};
  float ex = std::fabs(ax.x) + std::fabs(ay.x) + std::fabs(az.x);
  float ey = std::fabs(ax.y) + std::fabs(ay.y) + std::fabs(az.y);
  return {centre.x - ex, centre.x + ex, centre.y - ey, centre.y + ey, vx};
}

// Where an object is, found once for all its boxes: its pose, and the speed of the body carrying it.
class Placed {
 public:
  Placed(const Object& o, const Rigidbody* body) : o_(o), body_(body) {}
  Autopilot::Box box(const BoxCollider& c) {
    if (!found_) pose_ = pose_of(o_), vx_ = body_ ? body_->velocity().x : 0, found_ = true;
    return world_box(pose_, c, vx_);
  }

 private:
  const Object& o_;
  const Rigidbody* body_;
  bool found_ = false;
  Pose pose_;
  float vx_ = 0;
};

bool named(const Object& o, std::string_view name) { return o.name() == name; }

bool is_ring(const Object& o) { return named(o, "Circle3D(Clone)") || named(o, "Circle3D"); }

}  // namespace



Autopilot::Autopilot(Driver& driver)
    : driver_(driver),
      timeline_(std::make_unique<PlanTimeline>()),
      search_(std::make_unique<check::Search>()),
      drop_search_(std::make_unique<check::Search>()) {
  // Room for a busy track up front: the planner allocates nothing once a run is under way.
  for (auto* v : {&view_.floors, &view_.hazards, &view_.rings, &walls_, &foreseen_floors_, &foreseen_hazards_, &foreseen_rings_})
    v->reserve(256);
  view_.hazard_ring.reserve(256);
  foreseen_rings_of_.reserve(256);
  path_.reserve(PlanTimeline::kMaxSteps);
  for (auto& v : tagged_) v.reserve(1024);
  ring_objects_.reserve(64);
  parts_.reserve(4096);
  kill_ends_.reserve(kKillTimersKept);
  for (auto* v : {&scratch_.floors, &scratch_.hazards, &scratch_.rings}) v->reserve(256);
  scratch_.hazard_ring.reserve(256);
}

Autopilot::~Autopilot() = default;

void Autopilot::set_enabled(bool on) { enabled_ = on; }

void Autopilot::attach() {
  driver_.set_before_frame([this] { before_frame(); });
}

void Autopilot::before_frame() {
  if (!enabled_) return;
  frame_trace::enter("autopilot");
  Input& input = driver_.input();
  if (release_pending_) {
    input.queue_pointer(false, input.pointer_position());
    release_pending_ = false;
  }
  if (drop_release_pending_) {
    input.queue_button("Drop", false);
    drop_release_pending_ = false;
  }
  if (gravity_release_pending_) {
    input.queue_button("GravitySwitch", false);
    gravity_release_pending_ = false;
  }
  ++since_press_;
  ++since_switch_;
  ++since_drop_;

  View& view = view_;
  drop_budget_ = kDropBudget;
  if (!look(view)) return;
  view.jumps = jumps_left_;
  // Frames last what the last one lasted (1/60 s headless; a window may be slower).
  view.frame = driver_.engine().time().frame_delta;
  view.behind = driver_.engine().time().step_progress * kStep;
  if (view.frame <= 0) return;  // paused
  PlanTimeline& line = *timeline_;
  line.build(view, kStep, kHorizon);

  // Back on a floor block: both jumps are there again (a scoring block gives nothing back).
  bool resets = false;
  if (since_press_ > 8 && standing(view, &resets)) {
    grounded_ = true;
    if (resets) jumps_left_ = 2;
  }
  if (steer_gravity(view)) return;
  if (drop_attack(view)) return;
  if (trace_ && jumps_left_ <= 0)
    *trace_ << "t=" << driver_.engine().time().game_time << " x=" << view.px << " y=" << view.py << " vy=" << view.vy << " no jumps\n";
  // A jump shows only from the physics step after the press: plan again once it is under way.
  if (jumps_left_ <= 0 || since_press_ < 4) {
    // Out of jumps with trouble coming: a drop may still see robots off.
    if (jumps_left_ <= 0 && since_press_ >= 4 && soon_trouble(view) <= kDecideWithin) drop_rescue(view);
    return;
  }
  // A jump chosen before and not due yet is kept without a second look while all goes as the
  // look that chose it saw; it is checked again on the frame it is pressed for.
  if (committed_jump_ > driver_.engine().time().game_time + view.frame / 2 && as_foreseen(view, world_time(view), false))
    return;
  // Most frames nothing is due soon: the check of doing nothing goes no further than that.
  if (soon_trouble(view) > kDecideWithin) return;
  Search& search = *search_;
  const float idle_trouble = search.idle.at;
  // In the air: if landing leaves time to react, the jump waits for the ground.
  if (!standing(view) && trouble(line, view, nullptr, 0, false, view.immune_for) >= kClear) return;

  // The first window of frames in which a first jump can be followed by a clear way on; the
  // jump goes in its middle. Plans with fewer jumps are looked for first.
  auto window = [&](int extra) -> int {
    int lo = -1;
    for (int d = 0; d <= kLatestJump; ++d) {
      float at[3] = {jump_time(view, d)};
      if (search.clear_with(at, extra)) {
        if (lo < 0) lo = d;
      } else if (lo >= 0) {
        return (lo + d - 1) / 2;
      }
    }
    return lo < 0 ? -1 : (lo + kLatestJump) / 2;
  };
  // A jump chosen before is kept while it still clears the way: with pieces that change speed
  // (a robot, what it pushes) the window's middle moves a little each frame and would put the
  // jump off until no window is left.
  const double now = driver_.engine().time().game_time;
  int plan = -1;
  if (committed_jump_ >= now - 1e-6) {
    const int d = static_cast<int>(std::lround((committed_jump_ - now) / view.frame));
    for (int extra = 0; extra <= kExtraJumps && plan < 0 && d >= 0 && d <= kLatestJump; ++extra) {
      float at[3] = {jump_time(view, d)};
      if (search.clear_with(at, extra)) plan = d;
    }
  }
  for (int extra = 0; extra <= kExtraJumps && plan < 0; ++extra) plan = window(extra);
  committed_jump_ = plan >= 0 ? now + plan * view.frame : -1;
  if (plan < 0 && (drop_rescue(view) || drop_plan(view))) return;
  if (plan < 0) {
    // Nothing is clear: put the trouble off as long as possible.
    float best = idle_trouble;
    for (int d = 0; d <= kLatestJump; ++d) {
      float jumps[2] = {jump_time(view, d), jump_time(view, d + 14)};
      float t = resume(line, view, jumps, 2, 0, true, view.immune_for, search.idle, search.records[0], nullptr).at;
      if (t > best + 1e-4f) best = t, plan = d;
    }
  }
  if (trace_) {
    *trace_ << "t=" << driver_.engine().time().game_time << " x=" << view.px << " y=" << view.py << " vy=" << view.vy
            << " jumps=" << jumps_left_ << " idle_trouble=" << idle_trouble << " plan=" << plan << " floors:";
    for (const Box& f : view.floors)
      if (f.x0 < view.px + 6 && f.x1 > view.px - 1) *trace_ << " [" << f.x0 << "," << f.x1 << "]x[" << f.y0 << "," << f.y1 << "]";
    *trace_ << " hazards:";
    for (const Box& h : view.hazards)
      if (h.x0 < view.px + 12) *trace_ << " [" << h.x0 << "," << h.x1 << "]x[" << h.y0 << "," << h.y1 << "]";
    *trace_ << " rings:";
    for (const Box& r : view.rings)
      if (r.x0 < view.px + 12) *trace_ << " [" << r.x0 << "," << r.x1 << "]x[" << r.y0 << "," << r.y1 << "]";
    *trace_ << '\n';
  }
  if (plan == 0) press_jump();
}

bool Autopilot::standing(const View& v, bool* resets) {
  // A hard landing sinks in a little and comes back up slowly; coming down onto a top is a
  // landing already (the next step stops it there).
  if (v.vy > 1.0f) return false;
  const float feet = v.py - v.half;
  for (const Box& f : v.floors)
    if (f.x0 < v.px + v.half && f.x1 > v.px - v.half && std::fabs(f.y1 - feet) < 0.12f) {
      if (resets) *resets = f.resets;
      return true;
    }
  return false;
}

namespace {

// How far `b` goes in `t` seconds, the character's centre being at x `px` (before a body coming
// to rest stops).
inline void motion(const Autopilot::Box& b, float t, float px, float& dx, float& dy) {
  dx = b.vx * t, dy = b.vy * t;
  if (b.fired || b.reach > 0) {
    float fire = 0;
    if (!b.fired) {
      const float d = (b.x0 + b.x1) / 2 - px;
      if (std::fabs(d) >= b.reach) fire = d > 0 && b.vx < 0 ? (d - b.reach) / -b.vx : kClear;
    }
    if (t > fire) {
      const float s = t - fire;
      dx += 0.5f * b.ax * s * s;
      dy += 0.5f * b.ay * s * s;
    }
  }
}

}  // namespace

Autopilot::Along Autopilot::moved_along(const Box& b, float t, float px) {
  float dx, dy;
  motion(b, t, px, dx, dy);
  return {b.x0 + dx, b.x1 + dx};
}

Autopilot::Box Autopilot::moved(const Box& b, float t, float px) {
  float dx, dy;
  motion(b, t, px, dx, dy);
  Box r = b;
  if (b.y0 + dy < b.rests_on) dy = b.rests_on - b.y0;
  if (b.y1 + dy > b.stops_under) dy = b.stops_under - b.y1;
  r.x0 += dx, r.x1 += dx, r.y0 += dy, r.y1 += dy;
  return r;
}

bool Autopilot::steer_gravity(const View& v) {
  if (since_switch_ < kSwitchSettle) return reversed_;
  const float x0 = v.px - v.half, x1 = v.px + v.half, head = v.py + v.half;
  // A ceiling over the character that goes on for a while (only reversed: it may be below the
  // head's height while running on it).
  auto roof = [&](float ahead) {
    for (const Box& f : v.floors)
      if (f.x0 < x0 && f.x1 > x1 + ahead && (reversed_ ? f.y0 > v.py - 0.1f : f.y0 > head + 0.3f)) return true;
    return false;
  };
  bool wall_near = false;
  for (const Box& w : walls_)
    if (w.x1 > x0 - 0.3f && w.x0 < x1 + kSwitchAhead) wall_near = true;
  if (!reversed_) {
    if (wall_near && roof(kRoofAhead)) press_gravity();
    return reversed_;
  }
  if (trace_) {
    *trace_ << "t=" << driver_.engine().time().game_time << " reversed y=" << v.py << " vy=" << v.vy << " walls:";
    for (const Box& w : walls_) *trace_ << " [" << w.x0 << "," << w.x1 << "]x[" << w.y0 << "," << w.y1 << "]";
    *trace_ << " hazards:";
    for (const Box& w : v.hazards)
      if (w.x0 < v.px + 6) *trace_ << " [" << w.x0 << "," << w.x1 << "]x[" << w.y0 << "," << w.y1 << "]";
    *trace_ << " rings:";
    for (const Box& w : v.rings)
      if (w.x0 < v.px + 6) *trace_ << " [" << w.x0 << "," << w.x1 << "]x[" << w.y0 << "," << w.y1 << "]";
    *trace_ << '\n';
  }
  // Upside down: back down once the wall is behind, before the ceiling ends, or for a target
  // below (a ring's hole, a gate's button) that is near.
  bool target_below = false;
  for (const Box& r : v.rings)
    if (r.x0 < x1 + kSwitchAhead && r.x1 > x0 && r.y1 < v.py - v.half) target_below = true;
  if (!wall_near || !roof(1.5f) || target_below) press_gravity();
  return true;
}

bool Autopilot::drop_attack(View& v) {
  const double now = driver_.engine().time().game_time;
  v.dropping = false;
  v.drop_at = -1;
  v.immune_from = 0;
  if (drop_phase_ == 1) {
    // The hop is under way: drop as soon as the character moves fast enough for it.
    if (v.vy > 2.5f) {
      press_drop();
    } else if (since_press_ > 20) {
      drop_phase_ = 0;  // the hop never came
    }
    return true;
  }
  if (drop_phase_ == 2) {
    // Falling: robots shatter on the character until a moment after it lands.
    bool resets = false;
    if (standing(v, &resets)) {
      // The landing starts a timer of its own (a drop made on the ground started it then); the
      // attack ends when the first timer runs out after the drop was made.
      if (!drop_landed_at_once_) add_kill_end(now + kDropKillTimer);
      immune_until_ = std::min(now + kDropKillFor, kill_end_after(drop_pressed_at_) - kDropKillMargin);
      drop_phase_ = 0;
      if (resets) jumps_left_ = 2;
    } else if (since_drop_ <= 2 && v.vy > -0.9f * v.jump_speed) {
      v.drop_at = 0;  // pressed, not shown yet: the next physics step makes it
    } else {
      v.dropping = true;
    }
  }
  v.immune_for = static_cast<float>(std::max(0.0, immune_until_ - now));
  v.grounded = grounded_;
  v.kill_end_count = 0;
  for (double end : kill_ends_)
    if (end + kDropKillMargin > now && v.kill_end_count < View::kMaxKillEnds)
      v.kill_ends[v.kill_end_count++] = static_cast<float>(end - now);
  if (drop_phase_ != 0 || reversed_) return false;
  // The first robot to reach the character, and when.
  float first = kClear;
  const float x0 = v.px - v.half;
  for (const Box& h : v.hazards)
    if (h.robot && h.vx < 0 && h.x1 > x0) first = std::min(first, std::max(0.0f, (h.x0 - (v.px + v.half)) / -h.vx));
  if (first > kDropAttackLatest || first + kRobotMeets < v.immune_for) return false;
  const bool on_ground = standing(v);
  View& d = scratch_;  // a copy kept between frames: copying into it allocates nothing
  d = v;
  if (on_ground) {
    // A hop and a drop at once: robots shatter from the drop on, for a while after the landing.
    if (jumps_left_ <= 0 || since_press_ < 8 || first < kDropAttackSoonest) return false;
    // Only with nothing but robots in the way for a while (the hop is a short one).
    if (trouble(*timeline_, v, nullptr, 0, true, kClear) < kDropAttackClear) return false;
    d.immune_from = kHopDropTakes;
    d.immune_for = hop_drop_kill_ends(v);
    d.jumps = jumps_left_ - 1;  // the hop spends one
  } else {
    // In the air, moving fast enough to drop: the drop sends the character straight down.
    if (v.vy >= -kDropSpeedMin) return false;  // on the way down only: a rising jump was made for a reason
    d.drop_at = first_drop_step(v);
  }
  if (!clear_plan(d, on_ground ? kHopDropFrames : 0)) return false;
  if (trace_)
    *trace_ << "t=" << now << " drop attack " << (on_ground ? "from the ground" : "in the air") << " robot in " << first << " immune for " << v.immune_for << '\n';
  if (on_ground) {
    press_jump();
    drop_phase_ = 1;
  } else {
    press_drop();
  }
  return true;
}

float Autopilot::hop_drop_kill_ends(const View& v) {
  // The hop's drop lands soon after it is made: its own timer, unless another runs out first.
  return first_kill_end(v, 0, kHopDropTakes + static_cast<float>(kDropKillFor));
}

float Autopilot::first_drop_step(const View& v) {
  // Made by this frame's handlers: it shows from the first physics step after them, the second of
  // the look-ahead's steps when a step runs before them this frame, else the first.
  return v.behind + v.frame >= kStep - 1e-6f ? kStep : 0;
}

bool Autopilot::drop_rescue(const View& v) {
  if (drop_phase_ != 0 || reversed_) return false;
  bool robots = false;
  for (const Box& h : v.hazards) robots = robots || h.robot;
  if (!robots) return false;
  if (standing(v)) {
    if (jumps_left_ <= 0 || since_press_ < 8) return false;
    View& d = scratch_;
    d = v;
    d.immune_from = kHopDropTakes;
    d.immune_for = hop_drop_kill_ends(v);
    d.jumps = jumps_left_ - 1;  // the hop spends one
    if (!clear_plan(d, kHopDropFrames)) return false;
    if (trace_) *trace_ << "t=" << driver_.engine().time().game_time << " drop rescue from the ground\n";
    press_jump();
    drop_phase_ = 1;
    return true;
  }
  // In the air: a drop now, or once the character falls fast enough, or a little later.
  const float first_step = first_drop_step(v);
  for (int j = 0; j < kDropLatestSteps; ++j) {
    const float at = first_step + kStep * static_cast<float>(j);
    if (v.vy - v.gravity * at >= -kDropSpeedMin) continue;
    View& d = scratch_;
    d = v;
    d.drop_at = at;
    if (clear_plan(d, static_cast<int>(std::ceil(at / v.frame)))) {
      if (trace_) *trace_ << "t=" << driver_.engine().time().game_time << " drop rescue in " << at << '\n';
      if (j == 0) press_drop();
      return true;  // later: the character waits for it
    }
  }
  return false;
}

void Autopilot::press_drop() {
  driver_.input().queue_button("Drop", true);
  drop_release_pending_ = true;
  drop_phase_ = 2;
  since_drop_ = 0;
  const double now = driver_.engine().time().game_time;
  drop_pressed_at_ = now;
  // Made while the game counts the character as on the ground, the drop lands at once.
  drop_landed_at_once_ = grounded_;
  if (grounded_) add_kill_end(now + driver_.engine().time().frame_delta + kDropKillTimer);
}

void Autopilot::add_kill_end(double end) {
  const double now = driver_.engine().time().game_time;
  std::erase_if(kill_ends_, [now](double e) { return e + kDropKillMargin <= now; });
  if (kill_ends_.size() >= kKillTimersKept) kill_ends_.erase(kill_ends_.begin());  // never more than a few run at once
  kill_ends_.insert(std::upper_bound(kill_ends_.begin(), kill_ends_.end(), end), end);
}

double Autopilot::kill_end_after(double t) const {
  for (double end : kill_ends_)
    if (end + kDropKillMargin > t) return end;
  return kClear;
}

bool Autopilot::clear_plan(const View& v, int earliest) { return first_clear_jump(v, earliest) >= 0; }

int Autopilot::first_clear_jump(const View& v, int earliest) {
  Search& search = *drop_search_;
  const int budget = std::min(kPlanBudget, drop_budget_);
  if (budget <= 0) return -1;
  search.begin(*timeline_, v, budget);
  if (search.idle.at >= kClear) return kNoJump;
  auto first = [&] {
    for (int extra = 0; extra <= kExtraJumps; ++extra)
      for (int f = earliest; f <= kLatestJump; ++f) {
        float at[3] = {jump_time(v, f)};
        if (search.clear_with(at, extra)) return f;
        if (search.budget <= 0) return -1;
      }
    return -1;
  };
  const int jump = first();
  drop_budget_ -= budget - std::max(search.budget, 0);  // what the search spent comes off the frame's budget for drops
  return jump;
}

bool Autopilot::drop_plan(const View& v) {
  if (drop_phase_ != 0 || reversed_) return false;
  bool robots = false;
  for (const Box& h : v.hazards) robots = robots || (h.robot && h.x1 > v.px - v.half);
  if (!robots) return false;
  const float first_step = first_drop_step(v);
  const bool falling_now = !standing(v) && v.vy < -kDropSpeedMin;
  View& d = scratch_;
  d = v;
  for (int j = 0; j < kDropPlanSteps; j += kDropPlanEvery) {
    d.drop_at = first_step + kStep * static_cast<float>(j);
    d.drop_when_falling = true;
    const int jump = first_clear_jump(d, 0);
    if (jump < 0) continue;
    // A drop due at once is made now; a first jump due now is pressed; else the plan waits.
    const bool drop_now = j == 0 && falling_now && (jump == kNoJump || jump_time(v, jump) > d.drop_at);
    if (trace_)
      *trace_ << "t=" << driver_.engine().time().game_time << " drop plan: drop in " << d.drop_at << " first jump "
              << jump << (drop_now ? " (drop now)" : "") << '\n';
    if (drop_now) press_drop();
    else if (jump == 0) press_jump();
    return true;
  }
  return false;
}

void Autopilot::press_gravity() {
  if (trace_) *trace_ << "t=" << driver_.engine().time().game_time << " gravity " << (reversed_ ? "down" : "up") << '\n';
  driver_.input().queue_button("GravitySwitch", true);
  gravity_release_pending_ = true;
  reversed_ = !reversed_;
  since_switch_ = 0;
  ++switches_pressed_;
}

void Autopilot::press_jump() {
  Input& input = driver_.input();
  Engine& engine = driver_.engine();
  Vec2 at{static_cast<float>(engine.screen_width()) * 0.5f, static_cast<float>(engine.screen_height()) * 0.62f};
  input.queue_pointer(true, at);
  release_pending_ = true;
  since_press_ = 0;
  grounded_ = false;
  --jumps_left_;
  ++jumps_pressed_;
}

const std::vector<Object*>& Autopilot::tagged(const Scene& scene, const char* tag, std::vector<Object*>& into) {
  into.clear();
  scene.for_each_with_tag(tag, [&into](Object& o) { into.push_back(&o); });
  return into;
}

Autopilot::Parts& Autopilot::parts_of(Object& o) {
  if (parts_.size() <= o.id().index) parts_.resize(std::max<size_t>(o.id().index + 1, parts_.size() * 2));
  Parts& part = parts_[o.id().index];
  if (part.id == o.id()) return part;
  part = {};
  part.id = o.id();
  part.body = body_of(o);
  for (const auto& comp : o.components()) {
    if (!comp->is<BoxCollider>()) continue;
    if (part.count == 4) {
      part.more = true;
      break;
    }
    part.boxes[part.count++] = static_cast<BoxCollider*>(comp.get());
  }
  return part;
}

bool Autopilot::look(View& view) {
  view.floors.clear();
  view.hazards.clear();
  view.hazard_ring.clear();
  view.rings.clear();
  Scene& scene = driver_.engine().scene();
  if (!scene.find("Power Bar")) return false;
  Object* player = scene.find("Player");
  if (!player) return false;
  auto* body = player->get<Rigidbody>();
  auto* shape = player->get<BoxCollider>();
  if (!body || !shape) return false;

  Vec3 p = player->position();
  view.px = p.x;
  view.py = p.y;
  view.vy = body->velocity().y;
  view.half = shape->size().y * player->lossy_scale().y * 0.5f;
  if (auto* physics = driver_.engine().system<PhysicsSystem>()) view.gravity = -physics->gravity().y;
  if (auto* move = player->get<game::PlayerMovement>())
    view.jump_speed = static_cast<float>(move->force) * kStep / std::max(body->mass(), 1e-4f);

  const float near_x = view.px - view.half - 1, far_x = view.px + kLookAhead;
  auto ahead = [&](const Box& b) { return b.x1 > near_x && b.x0 < far_x; };

  // What each piece is made of is looked up once per piece.
  auto each_box = [&](Object& o, auto&& fn) {
    Parts& part = parts_of(o);
    Placed at(o, part.body);
    if (part.more) {
      for (const auto& comp : o.components())
        if (comp->is<BoxCollider>() && comp->enabled()) fn(*static_cast<BoxCollider*>(comp.get()), at);
      return;
    }
    for (int i = 0; i < part.count; ++i)
      if (part.boxes[i]->enabled()) fn(*part.boxes[i], at);
  };

  // Each tag's objects, walked once.
  const std::vector<Object*>& cubes = tagged(scene, "Cubes", tagged_[0]);
  const std::vector<Object*>& obstacles = tagged(scene, "Obstacle", tagged_[1]);
  walls_.clear();
  for (const char* tag : {"Floor", "Cubes"})
    for (Object* o : tag[0] == 'F' ? tagged(scene, tag, tagged_[2]) : cubes)
      each_box(*o, [&](BoxCollider& c, Placed& at) {
        if (c.is_trigger()) return;
        Box b = at.box(c);
        b.resets = tag[0] == 'F';
        if (ahead(b)) view.floors.push_back(b);
      });

  // Rings first, so their rims can point at them.
  std::vector<Object*>& ring_objects = ring_objects_;
  ring_objects.clear();
  for (Object* ring : cubes) {
    Object& o = *ring;
    if (!is_ring(o)) continue;
    each_box(o, [&](BoxCollider& c, Placed& at) {
      if (!c.is_trigger()) return;
      Box b = at.box(c);
      Parts& part = parts_of(o);
      if (b.x0 < view.px + view.half && b.x1 > view.px - view.half && b.y0 < view.py + view.half &&
          b.y1 > view.py - view.half)
        part.ring_passed = true;
      if (!ahead(b) || part.ring_passed) return;
      b = {b.x0, b.x1, b.y0 + kRingInset, b.y1 - kRingInset, b.vx};
      view.rings.push_back(b);
      ring_objects.push_back(&o);
    });
  }

  auto add_hazard = [&](Object& o, bool triggers) {
    int ring = -1;
    for (size_t i = 0; i < ring_objects.size(); ++i)
      if (o.parent() == ring_objects[i]) ring = static_cast<int>(i);
    if (o.parent() && is_ring(*o.parent()) && ring < 0) return;  // the rim of a ring already flown through
    each_box(o, [&](BoxCollider& c, Placed& at) {
      if (c.is_trigger() != triggers) return;
      Box b = at.box(c);
      if (!ahead(b)) return;
      view.hazards.push_back({b.x0 - kHazardMarginX, b.x1 + kHazardMarginX, b.y0 - kHazardMarginY,
                              b.y1 + kHazardMarginY, b.vx});
      view.hazard_ring.push_back(ring);
    });
  };
  // The laser gate: its band hurts until the character has touched the gate's button, a target
  // to run through like a ring's hole (a pressed button lights up, and the band goes off).
  auto add_band = [&](Object& band) {
    Object* button = band.parent() ? band.parent()->child("Portal 1") : nullptr;
    if (button) {
      Object* on = button->child("PortalBtnON");
      if ((on && on->active_self()) || parts_of(*button).ring_passed) return;
    }
    int target = -1;
    if (button && view.rings.size() < 16) {
      each_box(*button, [&](BoxCollider& c, Placed& at) {
        if (!c.is_trigger() || target >= 0) return;
        Box b = at.box(c);
        if (!ahead(b)) return;
        target = static_cast<int>(view.rings.size());
        view.rings.push_back({b.x0, b.x1, b.y0 + kRingInset, b.y1 - kRingInset, b.vx});
      });
    }
    each_box(band, [&](BoxCollider& c, Placed& at) {
      if (!c.is_trigger()) return;
      Box b = at.box(c);
      if (!ahead(b)) return;
      view.hazards.push_back({b.x0 - kHazardMarginX, b.x1 + kHazardMarginX, b.y0 - kHazardMarginY,
                              b.y1 + kHazardMarginY, b.vx});
      view.hazard_ring.push_back(target);
    });
  };
  // A button the character is touching now is pressed.
  for (Object* o : obstacles) {
    if (!named(*o, "Electricity") || !o->parent()) continue;
    Object* button = o->parent()->child("Portal 1");
    if (!button) continue;
    each_box(*button, [&](BoxCollider& c, Placed& at) {
      Box b = at.box(c);
      if (b.x0 < view.px + view.half && b.x1 > view.px - view.half && b.y0 < view.py + view.half &&
          b.y1 > view.py - view.half)
        parts_of(*button).ring_passed = true;
    });
  }

  for (Object* o : tagged(scene, "Cubes2", tagged_[2])) {
    if (named(*o, "Wall")) {
      // Passed upside down: the gravity switch sees to it.
      each_box(*o, [&](BoxCollider& c, Placed& at) { walls_.push_back(at.box(c)); });
      continue;
    }
    const size_t first = view.hazards.size();
    add_hazard(*o, false);
    if (!named(*o, "Roboto(Clone)") || !o->get<Rigidbody>()) continue;
    // A robot flies as it was thrown until it is back on its floor, and may hop again at any
    // moment: its box is taken a hop taller.
    const float vy = o->get<Rigidbody>()->velocity().y;
    for (size_t i = first; i < view.hazards.size(); ++i) {
      Box& h = view.hazards[i];
      float floor = -kClear;
      for (const Box& f : view.floors)
        if (f.x0 < h.x1 && f.x1 > h.x0 && f.y1 <= h.y0 + kHazardMarginY + 0.05f) floor = std::max(floor, f.y1);
      h.y1 += kRobotHop;
      h.fired = true, h.vy = vy, h.ay = -view.gravity, h.rests_on = floor - kHazardMarginY;
      h.robot = true;
    }
  }
  for (Object* o : tagged(scene, "Drone", tagged_[2])) {
    Rigidbody* rb = body_of(*o);
    if (!rb) continue;
    const Vec3 nose = o->rotation() * Vec3{-1, 0, 0};
    const Vec3 v = rb->velocity();
    each_box(*o, [&](BoxCollider& c, Placed& at) {
      if (c.is_trigger()) return;
      Box b = at.box(c);
      if (!ahead(b)) return;
      b = {b.x0 - kHazardMarginX, b.x1 + kHazardMarginX, b.y0 - kHazardMarginY, b.y1 + kHazardMarginY, v.x};
      if (nose.y > 0.7f) {
        b.reach = kDroneReach, b.ay = kDroneRise, b.fired = v.y > 2;
        // A ceiling over it stops it: it stays pinned there.
        for (const Box& f : view.floors)
          if (f.x0 < b.x1 && f.x1 > b.x0 && f.y0 >= b.y1 - kHazardMarginY - 0.3f)
            b.stops_under = std::min(b.stops_under, f.y0 + kHazardMarginY);
      } else if (nose.y < -0.7f) {
        b.reach = kDroneReach, b.ay = -kDroneDive, b.fired = v.y < -2;
        b.gone_below = -kClear;
        for (const Box& f : view.floors)
          if (f.x0 < b.x1 && f.x1 > b.x0 && f.y1 <= b.y0 + 0.2f) b.gone_below = std::max(b.gone_below, f.y1);
      } else {
        b.reach = kDroneShotReach, b.ax = -kDroneShot, b.fired = v.x < -15;
      }
      if (b.fired) b.vy = v.y;
      view.hazards.push_back(b);
      view.hazard_ring.push_back(-1);
    });
  }
  for (Object* o : obstacles) {
    if (named(*o, "Floor / Celling")) continue;
    if (named(*o, "Electricity")) {
      add_band(*o);
      continue;
    }
    add_hazard(*o, true);
  }
  return true;
}

float Autopilot::time_to_trouble(const View& v, int first, int second, bool whole_horizon) {
  float jumps[2];
  int n = 0;
  if (first >= 0) jumps[n++] = jump_time(v, first);
  if (first >= 0 && second >= 0) jumps[n++] = jump_time(v, first + second);
  return trouble(v, jumps, n, whole_horizon);
}

float Autopilot::jump_time(const View& v, int frames) {
  if (v.behind < 0) return static_cast<float>(frames + 1) * v.frame + 0.005f;
  // A frame runs its physics steps before its handlers: a jump pressed for frame `frames` is
  // made by that frame's handlers and shows from the first step of a later frame, that is the
  // first step starting after the end of that frame, counted from the last step made.
  return static_cast<float>(frames + 1) * v.frame - (kStep - v.behind) + 1e-4f;
}

float Autopilot::trouble(const View& v, const float* planned, int count, bool whole_horizon) {
  PlanTimeline line;
  line.build(v, kStep, kHorizon);
  return trouble(line, v, planned, count, whole_horizon, v.immune_for);
}

float Autopilot::trouble(PlanTimeline& line, const View& v, const float* planned, int count, bool whole_horizon,
                         float immune_for) {
  return simulate(line, v, planned, count, whole_horizon, immune_for, 0, start_state(v), nullptr).at;
}

float Autopilot::soon_trouble(const View& v) {
  if (timeline_->quiet_until(kDecideWithin)) return kClear;
  const double now = world_time(v);
  if (as_foreseen(v, now, true)) return kClear;
  // Looked at only as far as a kept look may need: a search follows only for trouble before
  // the decision is due, and then the check stopped there.
  search_->begin(*timeline_, v, kPlanBudget, kForeseeUntil);
  foresee(v, now);
  return search_->idle.at;
}

void Autopilot::foresee(const View& v, double now) {
  const Search& search = *search_;
  foreseen_at_ = now;
  foreseen_trouble_ = now + std::min(search.idle.at, kForeseeUntil);
  foreseen_px_ = v.px;
  path_.clear();
  for (int k = 0; k < search.records[0].to; ++k) path_.push_back({search.records[0].at[k].y, search.records[0].at[k].vy});
  // What may come to the character over the horizon: the floors and hazards the timeline follows.
  const PlanTimeline& line = *timeline_;
  foreseen_floors_.clear();
  for (const PlanTimeline::Near& n : line.near_floors()) foreseen_floors_.push_back(v.floors[n.index]);
  foreseen_hazards_.clear();
  foreseen_rings_of_.clear();
  for (const PlanTimeline::Near& n : line.near_hazards())
    foreseen_hazards_.push_back(v.hazards[n.index]), foreseen_rings_of_.push_back(v.hazard_ring[n.index]);
  const float last = kHorizon + kStep;
  foreseen_rings_.clear();
  for (const Box& r : v.rings)
    if (PlanTimeline::may_come(r, v.px, v.half, last)) foreseen_rings_.push_back(r);
}

double Autopilot::world_time(const View& v) const { return driver_.engine().time().game_time - v.behind; }

bool Autopilot::as_foreseen(const View& v, double now, bool far) const {
  if (foreseen_at_ < 0 || trace_) return false;
  const double e = now - foreseen_at_;
  if (e < 0 || e > kForeseeFor || (far && foreseen_trouble_ - now <= kDecideWithin + kForeseeMargin)) return false;
  // The character on the path, as of the same number of steps.
  const int m = static_cast<int>(std::lround(e / kStep));
  if (m >= static_cast<int>(path_.size())) return false;
  const PathStep& on = path_[static_cast<size_t>(m)];
  if (std::fabs(v.py - on.y) > kForeseeSlackY || std::fabs(v.vy - on.vy) > kForeseeSlackVy) return false;
  // Whatever may come by the decision's time was there, and is where it would be now going as the
  // check saw it go.
  const float dt = static_cast<float>(m) * kStep, last = kDecideWithin + kForeseeMargin + kStep;
  auto near = [&](float a, float b) { return std::fabs(a - b) < kForeseeSlackX; };
  auto seen_at = [&](const Box& b, const std::vector<Box>& then) -> int {
    for (size_t i = 0; i < then.size(); ++i) {
      const Box p = moved(then[i], dt, foreseen_px_);
      if (near(p.x0 - foreseen_px_, b.x0 - v.px) && near(p.x1 - foreseen_px_, b.x1 - v.px) && near(p.y0, b.y0) &&
          near(p.y1, b.y1) && b.robot == p.robot)
        return static_cast<int>(i);
    }
    return -1;
  };
  for (const Box& r : v.rings)
    if (PlanTimeline::may_come(r, v.px, v.half, last) && seen_at(r, foreseen_rings_) < 0) return false;
  for (size_t i = 0; i < v.hazards.size(); ++i) {
    const Box& h = v.hazards[i];
    if (!PlanTimeline::may_come(h, v.px, v.half, last)) continue;
    // Robots and drones change how they go (a hop, a push, a shot): they are looked at afresh.
    if (h.robot || h.fired || h.reach > 0 || h.ax != 0 || h.ay != 0 || h.vy != 0) return false;
    const int then = seen_at(h, foreseen_hazards_);
    // (A ring's rim belongs to the same ring, unless one was flown through since.)
    if (then < 0 || foreseen_rings_of_[static_cast<size_t>(then)] != v.hazard_ring[i]) return false;
  }
  for (const Box& f : v.floors)
    if (PlanTimeline::may_come(f, v.px, v.half, last) && seen_at(f, foreseen_floors_) < 0) return false;
  return true;
}

}  // namespace bb::app
