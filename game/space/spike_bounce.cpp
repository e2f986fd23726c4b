/*
 * Launches the spike from a random corner at creation and starts a timed sequence that turns its
 * collider on. After that the body's velocity carries it, while the frame handler only checks
 * whether it has left the view and the contact handler deals with hits.
 */
#include "game/space/spike_bounce.h"

#include "engine/core/errors.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/physics/polygon_collider2d.h"
#include "engine/physics/rigidbody2d.h"
#include "game/player/scene_assets.h"
#include "game/space/entry_corners.h"
#include "game/space/space_view.h"

namespace bb::game {
namespace {

constexpr float kColliderSeconds = 0.75f;
constexpr float kBounceVolume = 0.6f;
constexpr float kCrashVolume = 0.6f;
constexpr float kParticlesZ = 9;

}  // namespace

void SpikeBounce::on_create() {
  ballRB = &require(object().get<Rigidbody2D>());
  const Entry entry = enter_from_corner(object(), *ballRB, random(), Speed);
  position = entry.index;
  dir = entry.dir;
  start_sequence("EnableCollider", EnableCollider());
}

void SpikeBounce::on_frame() {
  if (left_the_view(*this, object().position())) scene().destroy(object());
}

void SpikeBounce::on_contact(const Contact& contact) {
  // This comes before the tag check, so any contact makes the tap sound and a ball hit plays both
  // sounds.
  play_once(*this, "ButtonTap", kBounceVolume);
  Object& other = *contact.other;
  if (other.tag() != "Ball") return;
  const Vec3 at = object().position();
  // The burst appears at the spike's position, not the ball's, and on its own fixed z.
  make_copy(scene(), "CrashParticles", {at.x, at.y, kParticlesZ}, object().rotation());
  play_once(*this, "Crash Hit", kCrashVolume);
  scene().destroy(other);
}

Sequence SpikeBounce::EnableCollider() {
  co_await wait(kColliderSeconds);
  require(object().get<PolygonCollider2D>()).set_enabled(true);
}

}  // namespace bb::game
