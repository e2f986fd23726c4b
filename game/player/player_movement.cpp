#include "game/player/player_movement.h"

#include <charconv>
#include <optional>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/errors.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera_component.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "game/ads/ad_mob.h"
#include "game/player/finish_mix.h"
#include "game/player/mobile_control_input.h"
#include "game/player/player_power.h"
#include "game/player/scene_assets.h"
#include "game/player/ufo_animate.h"
#include "game/practice/practice.h"
#include "game/run/counters.h"
#include "game/run/gamemanager.h"
#include "game/run/score_update.h"
#include "game/run/settings.h"
#include "game/run/settings_keys.h"
#include "game/track/obstacle_cube.h"

namespace bb::game {

namespace {

// Motion tuning.
constexpr float kHomeX = -1.1f;              // home x of the character "Player"
constexpr float kCeilingPull = 2.5f;         // pull to the ceiling, in multiples of |gravity|
constexpr float kCameraUpright = 3.0f;       // camera straightening rate, per second of game time
constexpr float kBoostReach = 5.0f;          // a boost heads this far ahead of the current x
constexpr float kBoostRate = 2.0f;           // ... at this interpolation rate per second
constexpr float kBoostCost = 0.4f;           // power bar spent by the "Boost" button
constexpr float kDropMinSpeed = 2.0f;        // "Drop" needs a vertical speed above this
constexpr float kJumpVolume = 0.4f;
constexpr float kBoostSeconds = 0.3f;
constexpr float kDropKillSeconds = 1.1f;
constexpr float kExtraLifeLift = 100.0f;     // upward force after an obstacle spent the extra life
constexpr float kBeamLift = 3000.0f * 10.0f; // times the step: the UFO beam's pull
// A touch is a landing when its normal points against gravity, or when it is this far on
// gravity's side of the character's centre (an edge caught from the side near the feet).
constexpr float kLandingNormal = 0.5f;
constexpr float kLandingDepth = 0.2f;

// One row of the gravity-switch slow motion: an optional "GravitySwitch" write, the time scale,
// then a wait in game seconds.
struct SlowStep {
  int flag;  // -1: no write
  float scale;
  float wait;
};
constexpr SlowStep kGravitySlowMo[] = {{1, 0.6f, 0.2f}, {-1, 0.4f, 0.2f}, {-1, 0.65f, 0.1f},
                                       {0, 0.8f, 0.1f}, {-1, 0.95f, 0.2f}};

Rigidbody& body_of(Object& o) { return require(o.get<Rigidbody>()); }

// The press of this frame went down on a responsive interface control ("II", "Special", ...) or
// on a touch zone other than the jump zone.
bool press_belongs_to_a_control(Engine& engine, const Input& input) {
  if (const UiSystem* ui = engine.system<UiSystem>(); ui && ui->press_on_control()) return true;
  const int zone = input.press_began_zone();
  return zone >= 0 && zone != MobileControlInput::ZONE_JUMP;
}

// The score text as a decimal integer; nothing when it is not one.
std::optional<int> parse_score(const std::string& text) {
  int v = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  return v;
}

}  // namespace

// --- creation, steps and frames ---------------------------------------------------------------

void PlayerMovement::on_create() { StartPos = is_eye_clone() ? object().position().x : kHomeX; }

void PlayerMovement::on_step() {
  Rigidbody& rb = body_of(object());
  if (gravityReversed) {
    if (rb.use_gravity()) rb.set_use_gravity(false);
    Vec3 g = require(engine().system<PhysicsSystem>()).gravity();
    rb.add_force(Vec3::up() * (kCeilingPull * g.length()));
  } else {
    if (!rb.use_gravity()) rb.set_use_gravity(true);
    Object& cam = require(Camera::main(scene())).object();
    float t = factor(kCameraUpright * static_cast<float>(time().game_time));
    cam.set_rotation(nlerp(cam.rotation(), Quat::euler(0, 0, 360), t));
  }
}

void PlayerMovement::on_frame() {
  Input& input = require(engine().system<Input>());
  float dt = time().frame_delta;

  // 1. Lives mirror.
  if (PlayerPower::Eye || PlayerPower::Life) Life = settings(*this).get_int(keys::Life);

  // 2. Jump: a press above the bottom sixth of the screen, once a run is on. A press on a
  // control or on a touch zone with an action of its own is that control's alone.
  // The virtual button "Jump" (a key or a gamepad button) jumps the same way.
  const bool jump_button = input.button_went_down("Jump");
  if ((input.pointer_went_down() && !press_belongs_to_a_control(engine(), input)) || jump_button) {
    gamemanager& gm = require(require(Camera::main(scene())).object().get<gamemanager>());
    const bool above = input.pointer_went_down() &&
                       input.pointer_position().y > static_cast<float>(engine().screen_height() / 6);
    if (gm.GameStarted && (above || jump_button)) Jump();
  }

  // 3. Gravity switch.
  if (input.button_went_down("GravitySwitch")) gravity();

  // 4. Boost by button, paid from the power bar (eye clones ride free).
  if (input.button_went_down("Boost") && !boost) {
    Image& bar = require(require(find("Power Bar")).get<Image>());
    if (bar.fill_amount() > kBoostCost) {
      boost = true;
      if (!is_eye_clone()) bar.set_fill_amount(bar.fill_amount() - kBoostCost);
    }
  }

  // 5. Horizontal motion: dash ahead while boosting, else ease back home.
  Vec3 p = object().position();
  if (boost) {
    object().set_position(lerp(p, Vec3{p.x + kBoostReach, p.y, p.z}, factor(kBoostRate * dt)));
    start_sequence("BoostStart", BoostStart());
  } else {
    object().set_position(lerp(p, Vec3{StartPos, p.y, p.z}, factor(dt)));
  }

  // 6. Drop request, only while moving vertically and with normal gravity.
  if (input.button_went_down("Drop")) {
    float vy = body_of(object()).velocity().y;
    if ((vy < -kDropMinSpeed || vy > kDropMinSpeed) && !gravityReversed) StartDrop();
  }

  // 7. Drop landing.
  if (Drop && Grounded) {
    make_copy(scene(), "CrashParticles", object().position(), object().rotation());
    play_once(*this, "DropKill");
    start_sequence("DisableDropKill", DisableDropKill());
    Drop = false;
  }
}

void PlayerMovement::offer(Operations& ops) {
  ops.add("Jump", [this] { Jump(); });
  ops.add("gravity", [this] { gravity(); });
  ops.add("StartDrop", [this] { StartDrop(); });
  ops.add("GameOver", [this] { GameOver(); });
}

// --- operations -----------------------------------------------------------------------------

void PlayerMovement::Jump() {
  Vec3 d = gravityReversed ? -Vec3::up() : Vec3::up();
  if (doubleJump != 0 && doubleJump != 1) return;
  Grounded = false;
  Rigidbody& rb = body_of(object());
  rb.set_velocity({});
  rb.add_force(d * static_cast<float>(force));
  play_once(*this, "Jump", kJumpVolume);
  doubleJump += 1;
}

void PlayerMovement::gravity() {
  start_sequence("GravityTime", GravityTime());
  Object& stuff = require(find("Stuff"));
  require(stuff.child(gravityReversed ? "GravityDown" : "GravityUp")).set_active(true);
  gravityReversed = !gravityReversed;
}

void PlayerMovement::StartDrop() {
  Rigidbody& rb = body_of(object());
  if (rb.velocity().y == 0 || gravityReversed) return;
  rb.set_velocity({});
  rb.add_force(-Vec3::up() * static_cast<float>(force));
  play_once(*this, "Fall");
  Drop = true;
  DropKill = true;
}

// --- contacts ---------------------------------------------------------------------------------

void PlayerMovement::on_contact(const Contact& contact) {
  Object& other = *contact.other;
  SettingsStore& store = settings(*this);

  // 1. Boarding the UFO.
  if (other.name() == "UFO Plane") {
    make_copy(scene(), "UfoEnterance", object().position(), object().rotation());
    UfoAnimate& ufo = require(other.get<UfoAnimate>());
    ufo.teleportSuck = true;
    ufo.enter = false;
    object().set_tag("Untagged");
    require(object().get<MeshRenderer>()).set_enabled(false);
    require(object().get<BoxCollider>()).set_enabled(false);
    set_enabled(false);
  }

  // 2. Landing on a floor block: the jumps come back; blocks other than the ground light up.
  // Only a touch on the side gravity pulls toward is a landing: a head bump gives nothing back.
  if (other.tag() == "Floor" && lands_on(contact)) {
    doubleJump = 0;
    Grounded = true;
    if (other.name() != "MusicCube(Clone)") require(other.get<ObstacleCube>()).TurnOn();
  }

  // 3. A block that scores and lights when touched (the jumps stay spent).
  if (other.tag() == "Cubes") {
    play_once(*this, "ButtonTap");
    store.set_int(keys::Score, plus_one(store.get_int(keys::Score)));
    show_material(other, "neonPurp");
    require(other.get<ObstacleCube>()).Triggered = true;
    Grounded = true;
    Vec3 at = require(find("Player")).position() - Vec3{0, 0.1f, 0};
    make_copy(scene(), "CubeOutline", at, object().rotation());
  }

  // 4. A deadly piece.
  if (other.tag() == "Cubes2") {
    bool robot = other.name() == "Roboto(Clone)";
    bool shield = store.get_int(keys::Shield) == 1;
    if (PlayerPower::Eye) {
      if (robot && DropKill) shatter(other, true);
      else lose_this_body();
    } else if (robot) {
      if (shield || DropKill) shatter(other, true);
      else if (Life == 2) spend_extra_life(&other, false);
      else GameOver();
    } else if (shield && other.root().tag() != "Floor") {
      shatter(other, true);
    } else {
      GameOver();
    }
  }
}

void PlayerMovement::on_trigger(const Contact& contact) {
  Object& other = *contact.other;
  SettingsStore& store = settings(*this);

  // 1. The UFO's suction beam lifts the character in.
  if (other.name() == "UfoTeleport") {
    set_enabled(false);
    Rigidbody& rb = body_of(object());
    rb.set_use_gravity(false);
    rb.set_velocity({});
    rb.add_force(Vec3::up() * (kBeamLift * time().delta()));
  }

  // 2. An obstacle volume.
  if (other.tag() == "Obstacle") {
    bool shield = store.get_int(keys::Shield) == 1;
    if (PlayerPower::Eye) {
      lose_this_body();
    } else if (other.name() == "Floor / Celling") {
      if (shield) shatter(other, true);
      else GameOver();
    } else if (Life == 2) {
      spend_extra_life(nullptr, true);
    } else if (shield && other.root().tag() != "Floor") {
      shatter(other, true);
    } else {
      GameOver();
    }
  }

  // 3. A piece flown through: its obstacle goes, it scores and lights.
  if (other.tag() == "Cubes" || other.tag() == "Floor") {
    require(other.child("Obstacle")).set_active(false);
    make_copy(scene(), "CircleParticles", other.position(), object().rotation());
    play_once(*this, "Enter1");
    store.set_int(keys::Score, plus_one(store.get_int(keys::Score)));
    show_material(other, "neonPurp");
    require(other.get<ObstacleCube>()).Triggered = true;
  }

  // 4. The finish line.
  if (other.name() == "FinishLine") complete_level();
}

// --- the two ends of a run -------------------------------------------------------------------

void PlayerMovement::GameOver() {
  // In practice a crash goes back to the last checkpoint instead.
  if (Object* practice = find(Practice::kObject))
    if (Practice* p = practice->get<Practice>(); p && p->respawn()) return;
  SettingsStore& store = settings(*this);
  debug_log("ADMOB.......... game over, interstitial requested");
  if (AdMob::o) AdMob::o->show_Interstitial();

  Object& cam = require(Camera::main(scene())).object();
  require(cam.get<PlayerPower>()).set_enabled(false);

  store.set_int(keys::GameOver, 1);
  time().scale = 1;
  play_once_on(cam, "Crash Hit");
  require(require(find("GUI Settings")).child("Retry Panel")).set_active(true);

  int level = store.get_int(keys::LvlSelected);
  if (level == 0 || level == 100) {
    require(require(find("Score")).child("HighScorePanel")).set_active(true);
    require(require(find("Score Points")).get<ScoreUpdate>()).set_enabled(false);
  }
  if (Object* points = find("Score Points")) {
    if (auto value = parse_score(require(points->get<Text>()).text())) ScoreLast = *value;
  }
  if (store.get_int(keys::HighScore) < ScoreLast && level == 0) store.set_int(keys::HighScore, ScoreLast);
  if (store.get_int(keys::HighScoreX) < ScoreLast && level == 100) store.set_int(keys::HighScoreX, ScoreLast);

  make_copy(scene(), "CrashParticles", object().position(), object().rotation());
  // The boost holder goes with the first crash; a later body's crash still removes that body.
  if (Object* boost_fx = find("Boost")) scene().destroy(*boost_fx);
  scene().destroy(object());
}

void PlayerMovement::complete_level() {
  SettingsStore& store = settings(*this);
  store.set_int(keys::GameOver, 1);
  debug_log("ADMOB.......... level complete, interstitial requested");
  if (AdMob::o) AdMob::o->show_Interstitial();

  int level = store.get_int(keys::LvlSelected);
  const bool practice = PracticeRun::active(store);  // practice unlocks nothing; its retry stays here
  if (!practice) {
    if (plus_one(level) >= store.get_int(keys::LvlUnlocked)) store.set_int(keys::LvlUnlocked, plus_one(level));
    store.set_int(keys::RestartNext, 1);
  }
  play_once(*this, "Crash Hit", kFinishImpactVolume);

  Object& panel = require(require(find("GUI Settings")).child("Retry Panel"));
  panel.set_active(true);
  Object& button = require(panel.child("Retry Button"));
  require(require(button.child("Txt1")).get<Text>()).set_text(practice ? "Retry" : "Next");
  require(require(panel.child("Title")).get<Text>()).set_text("Level Complete");
  play_once(*this, "BoostSFx", kFinishWhooshVolume);
  play_once(*this, "MissionComplete");

  make_copy(scene(), "CrashParticles", object().position(), object().rotation());
  scene().destroy(object());
}

// --- outcomes of a hit ------------------------------------------------------------------------

void PlayerMovement::shatter(Object& other, bool destroy_other) {
  make_copy(scene(), "ExplodeFx", object().position(), object().rotation());
  if (destroy_other) scene().destroy(other);
}

void PlayerMovement::spend_extra_life(Object* other_to_destroy, bool trigger_form) {
  // The second life icon of the power bar (a lookup of "2" anywhere would find the level
  // marker "2" under "LvlsHolder" on level 2 and switch the level's track off).
  if (Object* bar = find("Power Bar"))
    if (Object* icon = bar->child("2")) icon->set_active(false);
  make_copy(scene(), "ExplodeFx", object().position(), object().rotation());
  play_once(*this, "Point 8Bit");
  play_once(*this, "Drop");
  settings(*this).set_int(keys::Life, 1);
  Life = 1;
  if (other_to_destroy) scene().destroy(*other_to_destroy);
  if (trigger_form) body_of(object()).add_force(Vec3::up() * kExtraLifeLift);
}

void PlayerMovement::lose_this_body() {
  if (Life == 1) {
    GameOver();
  } else if (Life >= 2 && Life <= 6) {
    settings(*this).set_int(keys::Life, Life - 1);
    make_copy(scene(), "CrashParticles", object().position(), object().rotation());
    scene().destroy(object());
  }
}

bool PlayerMovement::lands_on(const Contact& contact) {
  const float side = gravityReversed ? -1.0f : 1.0f;
  const float below_centre = (object().position().y - contact.point.y) * side;
  return contact.normal.y * side > kLandingNormal || below_centre > kLandingDepth;
}

bool PlayerMovement::is_eye_clone() { return object().root().name() == "EyeClone(Clone)"; }

// --- sequences --------------------------------------------------------------------------------

Sequence PlayerMovement::BoostStart() {
  co_await wait(kBoostSeconds);
  boost = false;
}

Sequence PlayerMovement::GravityTime() {
  for (const SlowStep& s : kGravitySlowMo) {
    if (s.flag >= 0) settings(*this).set_int(keys::GravitySwitch, s.flag);
    time().scale = s.scale;
    co_await wait(s.wait);
  }
  time().scale = 1;
}

Sequence PlayerMovement::DisableDropKill() {
  co_await wait(kDropKillSeconds);
  DropKill = false;
}

}  // namespace bb::game
