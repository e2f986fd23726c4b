/*
 * Flies the saucer that carries the character: it eases in to the home x, climbs while the pointer
 * is held and, after its first climb, sinks otherwise. PlayerMovement sets teleportSuck and clears
 * enter on boarding; on_step then fades the beam and starts DisableSuck, which tags the craft
 * "Player". Both contact callbacks lead to touched, which completes the level at the finish line
 * or starts PlayerEject to put a fresh character on the track.
 */
#include "game/player/ufo_animate.h"

#include "engine/core/engine.h"
#include "engine/core/errors.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/text.h"
#include "game/player/finish_mix.h"
#include "game/player/scene_assets.h"
#include "game/run/settings.h"
#include "game/run/settings_keys.h"

namespace bb::game {

namespace {

constexpr float kFrameSeconds = 0.05f;      // each frame of the texture loop
constexpr float kColliderDelay = 1.4f;      // the saucer can be touched from then on
constexpr float kHomeX = -1.1f;             // the character's home x
constexpr float kEnterRate = 2.0f;          // flying in, per second
constexpr float kCeiling = 2.8f;            // climbing stops at this height ...
// Interpolation closes just a fraction of the gap per step, so a goal of exactly 2.8 would be
// approached without being passed.
constexpr float kClimbGoal = 2.85f;         // ... aiming a little above it
constexpr float kClimbRate = 2.75f, kClimbTurnRate = 1.0f;
constexpr float kSinkGoal = 0.25f;
constexpr float kSinkRate = 1.5f, kSinkTurnRate = 3.0f;
constexpr Vec3 kClimbPose{95, 270, 90}, kSinkPose{75, 270, 90};
constexpr float kBoardScale = 1.5f;         // the time scale once the character has boarded
constexpr float kBeamOffSeconds = 1.5f;
constexpr Vec3 kEjectAt{-1.1f, 1.5f, 2};    // where the fresh character drops in
constexpr float kEjectLift = 100;

}  // namespace

void UfoAnimate::on_create() {
  start_sequence("TextureChange", TextureChange());
  start_sequence("EnableCollider", EnableCollider());
}

void UfoAnimate::on_step() {
  const float dt = time().delta();

  // 1. The beam fades out once the character is on board.
  if (teleportSuck) {
    // Repeats on each step while teleportSuck is set and the beam child exists, hence the guarded
    // lookup of a power bar that an earlier step may have removed.
    if (Object* beam = object().child("UfoTeleport")) {
      SpriteRenderer& sprite = require(beam->get<SpriteRenderer>());
      sprite.color = lerp(sprite.color, Color{0, 0, 0, 0}, factor(dt));
      require(require(beam->child("Suck")).get<ParticleSystem>()).set_emission(false);
      if (Object* bar = find("Power Bar")) scene().destroy(*bar);
      start_sequence("DisableSuck", DisableSuck());
    }
  }

  // 2. Movement.
  const Vec3 p = object().position();
  Input& input = require(engine().system<Input>());
  // Flying in takes priority over the pointer: x moves toward home while the height stays as it
  // is.
  if (enter) {
    object().set_position(lerp(p, Vec3{kHomeX, p.y, p.z}, factor(kEnterRate * dt)));
  } else if (input.pointer_held() && p.y < kCeiling) {
    // A press in the bottom sixth neither climbs nor sinks: the return skips the rest of the step.
    // The division is on integers, so a 1080-pixel height gives a limit of 180.
    if (input.pointer_position().y <= static_cast<float>(engine().screen_height() / 6)) return;
    // Set by the first climb; until then a released pointer leaves the craft at its height instead
    // of sinking it.
    StartEngine = true;
    object().set_rotation(nlerp(object().rotation(), Quat::euler(kClimbPose), factor(kClimbTurnRate * dt)));
    object().set_position(lerp(p, Vec3{p.x, kClimbGoal, p.z}, factor(kClimbRate * dt)));
  } else if (StartEngine) {
    // Also reached with the pointer still held once the height is 2.8 or more, so the craft dips
    // and climbs again around the ceiling.
    object().set_rotation(nlerp(object().rotation(), Quat::euler(kSinkPose), factor(kSinkTurnRate * dt)));
    object().set_position(lerp(p, Vec3{p.x, kSinkGoal, p.z}, factor(kSinkRate * dt)));
  }
}

void UfoAnimate::on_contact(const Contact& contact) { touched(*contact.other); }
void UfoAnimate::on_trigger(const Contact& contact) { touched(*contact.other); }

void UfoAnimate::touched(const Object& other) {
  // Touching the character is boarding, which PlayerMovement::on_contact handles; without this
  // return it would start an ejection.
  if (other.name() == "Player") return;
  if (other.name() == "FinishLine") {
    complete_level();
    return;
  }
  make_copy(scene(), "UfoEnterance", object().position(), object().rotation());
  start_sequence("PlayerEject", PlayerEject());
}

void UfoAnimate::complete_level() {
  SettingsStore& store = settings(*this);
  store.set_int(keys::GameOver, 1);
  const int level = store.get_int(keys::LvlSelected);
  // Replaying an earlier level never lowers the stored value: finishing level 3 with 3 stored
  // writes 4, with 7 stored it writes nothing.
  if (level + 1 >= store.get_int(keys::LvlUnlocked)) store.set_int(keys::LvlUnlocked, level + 1);
  store.set_int(keys::RestartNext, 1);
  Object& camera = require(find("Main Camera"));
  // The sounds play on the camera, because the craft itself is destroyed at the end of this
  // method.
  play_once_on(camera, "Crash Hit", kFinishImpactVolume);
  Object& panel = require(require(find("GUI Settings")).child("Retry Panel"));
  panel.set_active(true);
  require(require(require(panel.child("Retry Button")).child("Txt1")).get<Text>()).set_text("Next");
  require(require(panel.child("Title")).get<Text>()).set_text("Level Complete");
  play_once_on(camera, "BoostSFx", kFinishWhooshVolume);
  play_once_on(camera, "MissionComplete");
  make_copy(scene(), "CrashParticles", object().position(), object().rotation());
  scene().destroy(object());
}

// --- sequences --------------------------------------------------------------------------------

Sequence UfoAnimate::TextureChange() {
  if (!turn) co_return;
  co_await wait(kFrameSeconds);
  while (turn) {
    // A pass takes 7 x 0.05 = 0.35 s whatever the number of frames; with four frames the last
    // stays for 0.2 s. Clearing turn takes effect after the current pass.
    for (size_t i = 0; i < 7; ++i) {
      // A loop with fewer frames than seven skips the ones it lacks.
      if (i < Ufo.size()) require(object().get<MeshRenderer>()).material().texture = Ufo[i];
      co_await wait(kFrameSeconds);
    }
  }
}

Sequence UfoAnimate::EnableCollider() {
  co_await wait(kColliderDelay);
  require(object().get<CapsuleCollider>()).set_enabled(true);
}

Sequence UfoAnimate::DisableSuck() {
  time().scale = kBoardScale;
  co_await wait(kBeamOffSeconds);
  enter = false;
  // The character lost this tag on boarding, so lookups by "Player" now find the craft in its
  // place.
  object().set_tag("Player");
  teleportSuck = false;
  if (Object* beam = object().child("UfoTeleport")) scene().destroy(*beam);
}

// Hides the craft and swaps in a new character in slow motion. The craft's object has to outlive
// the waits, since the later steps still go through it; it is destroyed last.
Sequence UfoAnimate::PlayerEject() {
  require(object().get<MeshRenderer>()).set_enabled(false);
  require(object().get<CapsuleCollider>()).set_enabled(false);
  if (Object* fx = object().child("fx")) scene().destroy(*fx);
  if (Object* line = object().child("Line")) scene().destroy(*line);
  // Without the hidden character the fresh one still comes: the run must go on with one.
  if (Object* hidden = find("Player")) scene().destroy(*hidden);

  Object& fresh = make_copy(scene(), "Player2", kEjectAt, Quat::euler(0, 0, 180));
  BoxCollider* collider = fresh.get<BoxCollider>();
  if (collider) collider->set_enabled(false);
  if (Rigidbody* rb = fresh.get<Rigidbody>()) rb->add_force(Vec3::up() * kEjectLift);
  // Renamed after the hidden character was looked up, so that search cannot pick the new one.
  // Other code finds the character by this name.
  fresh.set_name("Player");
  // The character may be destroyed during the wait, so its id is kept and looked up again instead
  // of holding the reference.
  const ObjectId fresh_id = fresh.id();

  time().scale = 0.5f;
  co_await wait(0.4f);
  time().scale = 0.75f;
  // The collider stays off for the first 0.4 s wait, so the new character cannot collide through
  // it while dropping in.
  if (Object* again = scene().get(fresh_id))
    if (BoxCollider* c = again->get<BoxCollider>()) c->set_enabled(true);
  co_await wait(0.4f);
  time().scale = 1;
  co_await wait(1.0f);
  scene().destroy(object());
}

}  // namespace bb::game
