#include "game/track/enemy_movement.h"

#include "engine/core/engine.h"
#include "engine/core/errors.h"
#include "engine/core/random.h"
#include "engine/physics/rigidbody.h"
#include "game/player/scene_assets.h"

namespace bb::game {

namespace {

constexpr float kJumpForce = 2800;       // straight up, one continuous-force application
constexpr int kHopMin = 1, kHopMax = 2;  // first delay and period of the random hops, whole seconds
// Heights (local y scale) of what is in the way: below one jump, between two, else three.
constexpr float kLowBlock = 1.2f;
constexpr float kTallBlock = 3.0f;

}  // namespace

void EnemyMovement::on_start() {
  const int first = random().int_inclusive(kHopMin, kHopMax);
  const int period = random().int_inclusive(kHopMin, kHopMax);
  schedule("Jump", static_cast<float>(first), static_cast<float>(period), [this] { Jump(); });
}

void EnemyMovement::offer(Operations& ops) { ops.add("Jump", [this] { Jump(); }); }

void EnemyMovement::Jump() {
  Rigidbody& rb = require(object().get<Rigidbody>());
  rb.set_velocity({});
  rb.add_force(Vec3::up() * kJumpForce);
}

void EnemyMovement::on_contact(const Contact& contact) {
  Object& other = *contact.other;
  if (other.tag() != "Spike") return;
  explode();
  scene().destroy(other);
  scene().destroy(object());
}

void EnemyMovement::on_trigger(const Contact& contact) {
  Object& other = *contact.other;

  // 1. A shot goes with the robot; the beam passes on to the next.
  if (other.tag() == "Spike") {
    explode();
    scene().destroy(object());
    if (other.name() != "Beam") scene().destroy(other);
  }

  // 2. A block or a deadly piece in the way: jump it by its height.
  if (other.tag() == "Cubes" || other.tag() == "Cubes2") {
    const float h = other.local_scale().y;
    if (h < kLowBlock) Jump();
    else if (h > kLowBlock && h < kTallBlock) start_sequence("XXJump", XXJump());
    else start_sequence("XXXJump", XXXJump());
  }
}

void EnemyMovement::explode() {
  make_copy(scene(), "ExplodeFx", object().position(), object().rotation());
  play_once(*this, "Point 8Bit");
  play_once(*this, "Drop");
}

Sequence EnemyMovement::XXJump() {
  co_await wait(0.5f);
  Jump();
  co_await wait(0.5f);
  Jump();
}

Sequence EnemyMovement::XXXJump() {
  co_await wait(0.2f);
  Jump();
  co_await wait(0.2f);
  Jump();
  co_await wait(0.25f);
  Jump();
}

}  // namespace bb::game
