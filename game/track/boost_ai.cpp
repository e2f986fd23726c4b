#include "game/track/boost_ai.h"

#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/errors.h"
#include "engine/core/random.h"
#include "engine/physics/rigidbody.h"
#include "game/player/player_movement.h"
#include "game/player/scene_assets.h"
#include "game/run/settings.h"
#include "game/run/settings_keys.h"

namespace bb::game {

namespace {

constexpr float kLeftReach = 3.8f;   // a left-mode drone is set off this near the player, along x
constexpr float kReach = 2.0f;       // ... up and down drones this near
constexpr float kRiseForce = 450;    // up and down, every frame once set off
constexpr float kShotForce = 3000;   // along -x, every frame once set off
constexpr float kWaitHeight = 3.0f;  // where a down-mode drone hovers
constexpr float kBombHeight = -2.0f; // where a dive leaves its "EqulizerBomb"

}  // namespace

void BoostAI::on_start() {
  triggered = false;
  const int a = random().int_inclusive(0, 2);  // drawn whether or not the scene preset the mode
  if (SetUp) {
    if (up) up_mode();
    else if (left) left_mode();
    else if (down) down_mode();
    return;
  }
  if (a == 0) up_mode(), up = true;
  else if (a == 1) left_mode(), left = true;
  else down_mode(), down = true;
}

void BoostAI::on_frame() {
  Object* player = find("Player");
  if (!player) return;
  Distance = std::fabs(object().position().x - player->position().x);
  if (Distance < (left ? kLeftReach : kReach)) triggered = true;
  if (!triggered) return;
  Rigidbody& rb = require(object().get<Rigidbody>());
  if (up) rb.add_force(Vec3::up() * kRiseForce);
  if (down) rb.add_force(-Vec3::up() * kRiseForce);
  if (left) rb.add_force(Vec3{-kShotForce, 0, 0});
}

void BoostAI::on_contact(const Contact& contact) {
  Object& other = *contact.other;
  const Vec3 at = object().position();

  // 1. A dive that reached the floor.
  if (other.tag() == "Floor" && down) {
    Object& burst = make_copy(scene(), "CrashParticles", at, Quat::euler(0, 0, 180));
    require(burst.child("Obstacle")).set_active(true);
    make_copy(scene(), "EqulizerBomb", {at.x, kBombHeight, at.z}, Quat{});
    scene().destroy(object());
  }

  // 2. The player: the extra life goes, or the run ends.
  if (other.name() == "Player") {
    PlayerMovement& player = require(other.get<PlayerMovement>());
    if (player.Life == 2) {
      // The heart is only the life's picture: without it the life is spent all the same.
      if (Object* heart = find("Heart 2")) heart->set_active(false);
      make_copy(scene(), "ExplodeFx", at, object().rotation());
      play_once(*this, "Point 8Bit");
      play_once(*this, "Drop");
      settings(*this).set_int(keys::Life, 1);
      player.Life = 1;
    } else {
      player.GameOver();
    }
    scene().destroy(object());
  } else if (other.tag() != "Floor") {
    // 3. Anything else but the floor bursts it.
    make_copy(scene(), "CrashParticles", at, object().rotation());
    scene().destroy(object());
  }
}

void BoostAI::up_mode() {
  object().set_rotation(Quat::euler(0, 0, -90));
  require(object().get<Rigidbody>()).set_use_gravity(true);
}

void BoostAI::left_mode() {
  object().set_rotation(Quat::euler(0, 0, 0));
  require(object().get<Rigidbody>()).set_use_gravity(true);
}

void BoostAI::down_mode() {
  object().set_rotation(Quat::euler(0, 0, 90));
  const Vec3 p = object().position();
  object().set_position({p.x, kWaitHeight, p.z});
}

}  // namespace bb::game
