/*
 * Moves an edge spike by easing it toward targets worked out afresh each frame from the frame
 * anchors and the spike's name. Two flags choose the movement: one is on from creation until a
 * timed sequence ends the slide, the other is set from outside to withdraw the spike. The same
 * sequence later enables the collider, and contacts then decide which objects are destroyed.
 */
#include "game/space/spike_move.h"

#include <algorithm>
#include <string_view>

#include "engine/core/errors.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/physics/polygon_collider2d.h"
#include "game/player/scene_assets.h"
#include "game/space/space_view.h"

namespace bb::game {
namespace {

constexpr float kSlideSeconds = 0.5f;  // sliding in
constexpr float kArmSeconds = 0.5f;    // then resting until the collider is on
constexpr float kRate = 2.4f;          // share of the way per second
constexpr float kInset = 0.1f;         // the resting place, inside the anchor line
constexpr float kWithdraw = 0.35f;     // how far back it goes
constexpr float kZ = 10;
constexpr float kCrashVolume = 0.5f;

struct Targets {
  Vec3 slide_in, withdraw;
};

// The two targets of an edge spike by its name; false for a name that is no edge.
bool targets_of(std::string_view name, Vec3 at, float left, float right, float top, float down, Targets& out) {
  // With the bottom anchor at y = -5, the spike slides in toward -4.9 and withdraws toward -5.25;
  // the coordinate along the edge stays as it is.
  if (name == "SpikeDown") out = {{at.x, down + kInset, kZ}, {at.x, down + kInset - kWithdraw, kZ}};
  else if (name == "SpikeUp") out = {{at.x, top - kInset, kZ}, {at.x, top - kInset + kWithdraw, kZ}};
  else if (name == "SpikeRight") out = {{right - kInset, at.y, kZ}, {right - kInset + kWithdraw, at.y, kZ}};
  else if (name == "SpikeLeft") out = {{left + kInset, at.y, kZ}, {left + kInset - kWithdraw, at.y, kZ}};
  else return false;
  return true;
}

}  // namespace

void SpikeMove::on_create() {
  SpikeBackDown = false;
  StartMove = true;
  start_sequence("StopMoving", StopMoving());
}

void SpikeMove::on_frame() {
  const float left = anchor_position(*this, "Left").x;
  const float right = anchor_position(*this, "Right").x;
  const float top = anchor_position(*this, "Top").y;
  const float down = anchor_position(*this, "Down").y;
  Targets t;
  if (!targets_of(object().name(), object().position(), left, right, top, down, t)) return;
  // At 60 frames a second this is 0.04 of the remaining distance, so the movement slows as it
  // nears the target. The cap stops a frame longer than about 0.42 s from overshooting.
  const float share = std::min(time().delta() * kRate, 1.0f);
  if (StartMove) object().set_position(lerp(object().position(), t.slide_in, share));
  if (SpikeBackDown) {
    // Repeated on every withdrawing frame, because StopMoving may still enable the collider after
    // the withdrawal has begun.
    require(object().get<PolygonCollider2D>()).set_enabled(false);
    object().set_position(lerp(object().position(), t.withdraw, share));
  }
}

void SpikeMove::on_contact(const Contact& contact) {
  Object& other = *contact.other;
  // Each spike removes only itself; the other goes through its own contact call.
  if (other.tag() == "Spike") scene().destroy(object());
  if (other.tag() != "Ball") return;
  make_copy(scene(), "Ball Outline", object().position(), object().rotation());
  scene().destroy(other);
  play_once(*this, "Crash Hit", kCrashVolume);
  require(require(find("GUI Settings")).child("Retry Panel")).set_active(true);
}

Sequence SpikeMove::StopMoving() {
  co_await wait(kSlideSeconds);
  // The slide ends by time, not on arrival: at 60 frames a second about 71% of the way is covered
  // by now, and the spike rests there.
  StartMove = false;
  co_await wait(kArmSeconds);
  require(object().get<PolygonCollider2D>()).set_enabled(true);
}

}  // namespace bb::game
