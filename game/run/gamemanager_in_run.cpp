// The game manager's in-run controls: the pause toggle, the specials of the selected skin paid
// from the power bar, their re-arming sequences and the lane pull. The frame handler
// (gamemanager.cpp) calls them in this order after the Space key, the pause and the end of a run:
// shot, eye clones, the held specials (only the first special flag set is handled: slow motion,
// the eye bar's colour, beam, shield, UFO call), the lane pull.
#include <string_view>

#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/errors.h"
#include "engine/input/input.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/particle_system.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/image.h"
#include "game/player/player_power.h"
#include "game/player/scene_assets.h"
#include "game/run/gamemanager.h"
#include "game/run/settings.h"
#include "game/run/settings_keys.h"

namespace bb::game {

namespace {

constexpr std::string_view kPauseOverlay = "Pause";  // child of "GUI Settings"
constexpr std::string_view kSpecial = "Special";     // the virtual button of the specials
constexpr Color kReady{0, 1, 0.41f, 1};               // the power bar: the special can be used
constexpr Color kSpent{1, 0, 0.47f, 1};               // ... it is recharging or the bar is too low

// The image of "Power Bar" (a missing bar stops the handler at the step that needs it).
Image& power_bar(Object* bar) { return require(require(bar).get<Image>()); }

bool special_went_down(Engine& engine) {
  const Input* in = engine.system<Input>();
  return in && in->button_went_down(kSpecial);
}

bool special_held(Engine& engine) {
  const Input* in = engine.system<Input>();
  return in && in->button_held(kSpecial);
}

}  // namespace

bool gamemanager::run_on() { return GameStarted && settings(*this).get_int(keys::GameOver) == 0; }

// Pause and resume, only while a run is on: time stands still, the music plays on.
void gamemanager::pause_toggle() {
  Input* input = engine().system<Input>();
  if (!input || !input->button_went_down("Pause")) return;
  if (!run_on()) return;
  Object& overlay = require(require(find("GUI Settings")).child(kPauseOverlay));
  if (time().scale == 0) {
    time().scale = 1;
    overlay.set_active(false);
  } else {
    time().scale = 0;
    overlay.set_active(true);
  }
}

// --- the pressed specials ------------------------------------------------------------------------

void gamemanager::shot_special(bool on) {
  if (!PlayerPower::Fire || !on || !special_went_down(engine()) || !shoot) return;
  if (power_bar(find("Power Bar")).fill_amount() > kShotNeeds) Shoot();
}

void gamemanager::Shoot() {
  Object& player = require(find("Player"));
  const Vec3 at = player.position();
  Image& bar = power_bar(find("Power Bar"));
  bar.set_fill_amount(bar.fill_amount() - kShotCost);
  Object& shot = make_copy(scene(), "Shot", at, Quat::euler(90, 0, 0));
  require(shot.get<Rigidbody>()).add_force(object().right() * kShotForce);
  play_once(*this, "ShotSfx", 0.8f);
  play_once(*this, "Swoosh");
  start_sequence("EnableShoot", EnableShoot());
  player.set_position(player.position() - Vec3{kShotRecoil, 0, 0});
  shoot = false;
}

Sequence gamemanager::EnableShoot() {
  co_await wait(kShotPause);
  shoot = true;
}

void gamemanager::eye_clones(bool on) {
  if (!PlayerPower::Eye || !on || !special_went_down(engine())) return;
  Image& bar = power_bar(find("Power Bar"));
  if (!(bar.fill_amount() > kEyeNeeds)) return;
  for (int i = 0; i < kEyeClones; ++i) make_copy(scene(), "EyeClone", require(find("Player")).position(), object().rotation());
  bar.set_fill_amount(0);
}

// --- the held specials -------------------------------------------------------------------------

void gamemanager::held_specials(bool on) {
  if (PlayerPower::SlowMo) return slow_motion(on);
  if (PlayerPower::Eye) {
    if (!on) return;
    Image& bar = power_bar(find("Power Bar"));
    bar.color = bar.fill_amount() < kEyeReady ? kSpent : kReady;
    return;
  }
  if (PlayerPower::Beam) return beam_special(on);
  if (PlayerPower::Skull) return shield_special(on);
  if (PlayerPower::Ufo) return ufo_call(on);
}

// While "Special" is held the game runs at half speed, paid from the bar by real time; a bar
// below 0.1 ends it and rests the special 3 s. The bar shows ready exactly while it may be used.
void gamemanager::slow_motion(bool on) {
  if (!on) return;
  Image& bar = power_bar(find("Power Bar"));
  if (bar.fill_amount() < kSlowMoBelow) {
    bar.color = kSpent;
    yieldSlowMo = false;
    time().scale = 1;
    slowing_ = false;
    start_sequence("SlowMoYield", SlowMoYield());
    return;
  }
  if (time().scale == 0) return;  // paused: the pause owns the time scale
  const bool held = special_held(engine());
  if (held && yieldSlowMo) {
    time().scale = kSlowMoScale;
    bar.set_fill_amount(bar.fill_amount() - kSlowMoDrain * time().unscaled_delta);
    slowing_ = true;
  } else if (slowing_ && !held) {
    time().scale = 1;
    slowing_ = false;
  }
  bar.color = yieldSlowMo ? kReady : kSpent;
}

Sequence gamemanager::SlowMoYield() {
  co_await wait(kRestSeconds);
  if (Object* bar = find("Power Bar"))
    if (Image* img = bar->get<Image>()) img->color = kReady;
  yieldSlowMo = true;
}

// The beam fires while "Special" is held and the special is not resting. It stops in the frame the
// bar first reads below 0.25, as well as in the frame "Special" is released.
void gamemanager::beam_special(bool on) {
  Object& beam = require(scene().get(BeamPower));
  if (!on) {
    beam.set_active(false);
    return;
  }
  beam.set_active(true);
  Image& bar = power_bar(find("Power Bar"));
  const bool firing = special_held(engine()) && refillBeam && !(bar.fill_amount() < kRechargeBelow);
  require(beam.get<AudioSource>()).set_enabled(firing);
  require(beam.get<ParticleSystem>()).set_enabled(firing);
  require(beam.get<BoxCollider>()).set_enabled(firing);
  require(beam.child("Target")).set_active(firing);
  require(require(find("BeamFx")).get<ParticleSystem>()).set_emission(firing);
  recharge_check();
}

void gamemanager::shield_special(bool on) {
  if (!on) {
    require(scene().get(BeamPower)).set_active(false);
    return;
  }
  SettingsStore& s = settings(*this);
  Object& shield = require(require(find("Player")).child("Shield"));
  SpriteRenderer& look = require(shield.get<SpriteRenderer>());
  const float t = factor(kShieldFade * time().delta());
  if (special_held(engine()) && refillBeam) {
    shield.set_active(true);
    look.color = lerp(look.color, Color{look.color.r, look.color.g, look.color.b, 1}, t);
    Image& bar = power_bar(find("Power Bar"));
    bar.set_fill_amount(bar.fill_amount() - kShieldCost);
    s.set_int(keys::Shield, 1);
  } else {
    s.set_int(keys::Shield, 0);
    look.color = lerp(look.color, Color{look.color.r, look.color.g, look.color.b, 0}, t);
  }
  recharge_check();
}

// The UFO takes over from here (its own behaviour on the `Ufo` object). The call empties the bar
// and removes it, so it happens once a run. A scene without a UFO has nothing to call: the bar is
// left as it is.
void gamemanager::ufo_call(bool on) {
  if (!special_held(engine()) || !on) return;
  Object* bar = find("Power Bar");
  if (!bar) return;
  Object* ufo = scene().get(Ufo);
  if (!ufo) return;
  power_bar(bar).set_fill_amount(0);
  ufo->set_active(true);
  scene().destroy(*bar);
}

void gamemanager::recharge_check() {
  Image& bar = power_bar(find("Power Bar"));
  bar.color = refillBeam ? kReady : kSpent;
  if (bar.fill_amount() < kRechargeBelow) {
    refillBeam = false;
    bar.color = kSpent;
    start_sequence("FillBeam", FillBeam());
  }
}

Sequence gamemanager::FillBeam() {
  co_await wait(kRestSeconds);
  refillBeam = true;
}

// --- the lane ------------------------------------------------------------------------------------

// The character drifts back to its lane when something pushed it behind x = -1.1 (menu and run).
void gamemanager::lane_pull() {
  Object* player = find("Player");
  if (!player) return;
  const Vec3 p = player->position();
  if (p.x < kLaneX) player->set_position(lerp(p, Vec3{p.x + 0.3f, p.y, p.z}, factor(kLanePull * time().delta())));
}

}  // namespace bb::game
