#include "app/space_autopilot.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <ostream>
#include <vector>

#include "app/driver.h"
#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/render/camera_component.h"

namespace bb::app {
namespace {

constexpr int kPressableAfterFrames = 30;  // a ball enters with its collider off for 0.4 s
constexpr int kGiveUpFrames = 60;          // a drag that has not tethered by then is let go
constexpr float kEdgeWeight = 0.6f;        // how much a near wall counts against a spike
constexpr float kDragPixelsPerSecond = 1800;  // on a 720-pixel-high screen: 25 units a second
constexpr float kClearance = 1.4f;         // units a third ball must keep from the way
constexpr float kNearWeight = 0.15f;       // per unit of drag, against sending the ball inward

std::uint64_t key(ObjectId id) { return (std::uint64_t{id.generation} << 32) | id.index; }

// A third ball near the way from `own` to `target` would knock the pulled pair apart, and a pair
// that never meets keeps the mode tethered.
bool blocked(const Object& own, const Object& target, Scene& scene) {
  const Vec3 a = own.position(), b = target.position();
  const Vec3 ab = b - a;
  const float len2 = ab.x * ab.x + ab.y * ab.y;
  for (const Object* o : scene.find_all_by_tag("Ball")) {
    if (o == &own || o == &target) continue;
    const Vec3 p = o->position();
    const float t = len2 > 0 ? std::clamp(((p.x - a.x) * ab.x + (p.y - a.y) * ab.y) / len2, 0.0f, 1.0f) : 0;
    const float dx = a.x + ab.x * t - p.x, dy = a.y + ab.y * t - p.y;
    if (dx * dx + dy * dy < kClearance * kClearance) return true;
  }
  return false;
}

bool line_showing(const Object& ball) {
  const Object* line = ball.child("Line Renderer");
  return line && line->active();
}

}  // namespace

SpaceAutopilot::SpaceAutopilot(Driver& driver) : driver_(driver) {}

void SpaceAutopilot::set_enabled(bool on) {
  if (!on && enabled_) let_go();
  enabled_ = on;
}

void SpaceAutopilot::attach() {
  driver_.set_before_frame([this] { before_frame(); });
}

void SpaceAutopilot::let_go() {
  Input& input = driver_.input();
  if (input.pointer_held()) input.queue_pointer(false, input.pointer_position());
  phase_ = Phase::Idle;
  frames_in_phase_ = 0;
}

Vec2 SpaceAutopilot::screen_of(const Object& o) const {
  Vec3 at = o.position();
  if (const auto* rb = o.get<Rigidbody2D>()) {
    const Vec2 v = rb->velocity();
    const float dt = driver_.engine().time().frame_delta > 0 ? driver_.engine().time().frame_delta : 1.0f / 60;
    at = at + Vec3{v.x, v.y, 0} * dt;
  }
  const Camera* cam = Camera::main(driver_.engine().scene());
  const Vec3 s = cam ? cam->world_to_screen_point(at) : Vec3{};
  return {s.x, s.y};
}

void SpaceAutopilot::before_frame() {
  if (!enabled_) return;
  Engine& engine = driver_.engine();
  Scene& scene = engine.scene();
  ++frame_;
  ++frames_in_phase_;
  if (engine.scene_name() != "space" || scene.find("Retry Panel") || !Camera::main(scene)) {
    if (phase_ != Phase::Idle) let_go();
    return;
  }
  for (Object* b : scene.find_all_by_tag("Ball")) first_seen_.try_emplace(key(b->id()), frame_);
  Object* own = scene.get(own_);
  Object* target = scene.get(target_);

  switch (phase_) {
    case Phase::Idle:
      choose_and_press();
      return;
    case Phase::Pressed:
      // The press took when the ball shows its line; then the end goes to the target.
      if (!own || !target || !line_showing(*own)) {
        if (trace_) *trace_ << "frame " << frame_ << ": press missed\n";
        let_go();
        return;
      }
      drag_toward(*target);
      phase_ = Phase::Dragging;
      frames_in_phase_ = 0;
      return;
    case Phase::Dragging:
      if (scene.find("BallOther")) {  // tethered: letting go keeps the tether
        ++tethers_;
        if (trace_) *trace_ << "frame " << frame_ << ": tethered\n";
        let_go();
        return;
      }
      if (!own || !target || !line_showing(*own) || frames_in_phase_ > kGiveUpFrames) {
        let_go();
        return;
      }
      drag_toward(*target);
      return;
  }
}

// A finger's drag: the pointer goes toward where the target will be at a finger's speed.
void SpaceAutopilot::drag_toward(const Object& target) {
  Input& input = driver_.input();
  const Vec2 from = input.pointer_position(), to = screen_of(target);
  const Vec2 d{to.x - from.x, to.y - from.y};
  const float length = std::sqrt(d.x * d.x + d.y * d.y);
  const float step = kDragPixelsPerSecond * driver_.engine().screen_height() / 720.0f / 60.0f;
  input.queue_pointer_move(length <= step ? to : Vec2{from.x + d.x / length * step, from.y + d.y / length * step});
}

void SpaceAutopilot::choose_and_press() {
  Scene& scene = driver_.engine().scene();
  Input& input = driver_.input();
  if (input.pointer_held()) {
    input.queue_pointer(false, input.pointer_position());
    return;
  }
  // Wait while a tether or a line is on screen: the last connection has not finished.
  if (scene.find("BallOther")) return;
  std::vector<Object*> balls;
  for (Object* b : scene.find_all_by_tag("Ball")) {
    if (line_showing(*b)) return;
    if (frame_ - first_seen_[key(b->id())] >= kPressableAfterFrames) balls.push_back(b);
  }
  if (balls.size() < 2) return;

  const Camera* cam = Camera::main(scene);
  const Vec3 low = cam->viewport_to_world_point({0, 0, 0});
  const Vec3 high = cam->viewport_to_world_point({1, 1, 0});
  const std::vector<Object*> spikes = scene.find_all_by_tag("Spike");
  auto danger = [&](const Object& b) {
    const Vec3 p = b.position();
    float nearest = std::numeric_limits<float>::max();
    for (const Object* s : spikes) {
      const Vec3 d = s->position() - p;
      nearest = std::min(nearest, std::sqrt(d.x * d.x + d.y * d.y));
    }
    const float wall = std::min({p.x - low.x, high.x - p.x, p.y - low.y, high.y - p.y});
    return std::min(nearest, wall / kEdgeWeight);
  };
  Object* target = nullptr;
  float worst = std::numeric_limits<float>::max();
  for (Object* b : balls)
    if (const float d = danger(*b); d < worst) {
      worst = d;
      target = b;
    }
  // The ball dragged from flies on through the target's place after the merge: prefer one that
  // is near and sends it back toward the middle of the screen.
  const Vec3 middle = (low + high) * 0.5f;
  const Vec3 t = target->position();
  Object* own = nullptr;
  float best = std::numeric_limits<float>::max();
  for (Object* b : balls) {
    if (b == target || blocked(*b, *target, scene)) continue;
    const Vec3 d = t - b->position();
    const float dist = std::sqrt(d.x * d.x + d.y * d.y);
    const Vec3 back = middle - t;
    const float back_len = std::sqrt(back.x * back.x + back.y * back.y);
    const float inward = dist > 0 && back_len > 0 ? (d.x * back.x + d.y * back.y) / (dist * back_len) : 0;
    if (const float cost = dist * kNearWeight - inward; cost < best) {
      best = cost;
      own = b;
    }
  }
  if (!own) return;  // every way to the target is blocked: wait for the balls to move
  own_ = own->id();
  target_ = target->id();
  input.queue_pointer(true, screen_of(*own));
  phase_ = Phase::Pressed;
  frames_in_phase_ = 0;
  ++drags_;
  if (trace_) *trace_ << "frame " << frame_ << ": drag from " << own->name() << " to " << target->name() << '\n';
}

}  // namespace bb::app
