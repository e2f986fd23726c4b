#include "content/main/player_content.h"

#include "content/main/skin_faces.h"
#include "content/main/specials_content.h"
#include "content/main/track_layout.h"
#include "content/main/track_look.h"
#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/physics/components.h"
#include "engine/render/components.h"
#include "engine/render/mesh_builder.h"
#include "game/player/player_movement.h"
#include "game/skins/tex_anim_handler.h"
#include "game/track/disable_at_start.h"

namespace bb::content {

using namespace layout;

namespace {

// The standing height of the character on the first block.
constexpr float kStandY = kGroundTop + kPlayerSize / 2;

// The flash of a gravity switch: a burst of sparks, hidden again so the next switch bursts anew.
void gravity_flash(Scene& scene, Object& stuff, const char* name, Vec3 at, float pitch, Color c) {
  Object& fx = *scene.create(name, &stuff);
  fx.set_position(at);
  fx.set_rotation(Quat::euler(pitch, 0, 0));
  ParticleSystem& p = fx.add<ParticleSystem>();
  p.start_color = c;
  p.play_on_enable = 40;
  p.set_emission(false);
  p.start_speed = 9;
  p.start_size = 0.12f;
  p.start_lifetime = 0.5f;
  p.spread_degrees = 25;
  fx.add<game::DisableAtStart>().time = 0.6f;
  fx.set_active(false);
}

}  // namespace

void build_character(Object& player) {
  Scene& scene = player.scene();
  player.set_tag("Player");
  Rigidbody& rb = player.add<Rigidbody>();
  rb.set_mass(kPlayerMass);
  // Code holds the character's x (home, boost); the track must not drag it along.
  rb.set_constraints(RigidbodyConstraints::FreezePositionX | RigidbodyConstraints::FreezePositionZ |
                     RigidbodyConstraints::FreezeRotation);
  player.add<BoxCollider>(Vec3{kPlayerSize, kPlayerSize, kPlayerSize});
  player.add<MeshRenderer>(share(meshes::box(Vec3::one() * kPlayerSize)), skin_material());
  player.add<game::PlayerMovement>().force = kJumpForce;
  give_faces(player.add<game::TexAnimHandler>());  // the skin handler: shows the skin, publishes its special

  Object& shield = *scene.create("Shield", &player);
  SpriteRenderer& s = shield.add<SpriteRenderer>();
  s.texture = looks::outline_texture();  // a neon frame around the cube
  s.color = {0.35f, 1.0f, 0.6f, 0};
  s.size = {1.45f, 1.45f};
  s.blend = BlendMode::Additive;
  shield.set_active(false);
}

void build_player(Scene& scene) {
  if (auto* physics = scene.engine().system<PhysicsSystem>()) physics->set_gravity({0, -kGravity, 0});

  Object& player = *scene.create("Player");
  player.set_position({kPlayerHomeX, kStandY, kTrackZ});
  build_character(player);
  player.get<game::PlayerMovement>()->set_enabled(false);  // the run start switches it on

  Object* stuff = scene.find("Stuff");
  if (!stuff) stuff = scene.create("Stuff");
  gravity_flash(scene, *stuff, "GravityUp", {kPlayerHomeX, kStandY, kTrackZ}, -90, looks::kCyan);
  gravity_flash(scene, *stuff, "GravityDown", {kPlayerHomeX, kCeilingBottom - kPlayerSize / 2, kTrackZ}, 90,
                looks::kMagenta);
}

void install_player_input(Engine& engine) {
  Input* input = engine.system<Input>();
  if (!input) return;
  input->bind_key("Boost", "right");
  input->bind_key("Boost", "d");
  input->bind_key("Drop", "down");
  input->bind_key("Drop", "s");
  input->bind_key("GravitySwitch", "up");
  input->bind_key("GravitySwitch", "w");
}

}  // namespace bb::content
