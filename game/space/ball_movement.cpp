/*
 * Runs one ball from its corner entry until it leaves the view. Creation starts two timed
 * sequences, one clearing "Connected" and one enabling the collider. A press only sets MouseDown;
 * the frame handler combines it with the pointer state and the two connection keys to show or hide
 * the aiming line.
 */
#include "game/space/ball_movement.h"

#include "engine/core/errors.h"
#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/input/input.h"
#include "engine/physics/circle_collider2d.h"
#include "engine/physics/rigidbody2d.h"
#include "game/player/scene_assets.h"
#include "game/run/settings.h"
#include "game/run/settings_keys.h"
#include "game/space/entry_corners.h"
#include "game/space/space_view.h"

namespace bb::game {
namespace {

constexpr float kTrailSeconds = 0.13f;     // until "Connected" is cleared
constexpr float kColliderSeconds = 0.4f;   // until the ball can be pressed and touched
constexpr float kBounceVolume = 0.6f;

}  // namespace

void BallMovement::on_create() {
  settings(*this).set_int(keys::Connecting, 0);
  start_sequence("DisableTrail", DisableTrail());
  ballRB = &require(object().get<Rigidbody2D>());
  const Entry entry = enter_from_corner(object(), *ballRB, random(), Speed);
  position = entry.index;
  dir = entry.dir;
  start_sequence("EnableCollider", EnableCollider());
}

void BallMovement::on_frame() {
  if (left_the_view(*this, object().position())) {
    scene().destroy(object());
    // Nothing below may run for a ball that is being destroyed.
    return;
  }
  const Input& input = require(engine().system<Input>());
  SettingsStore& s = settings(*this);
  Object* line = object().child("Line Renderer");
  // The press and MouseDown must hold in the same frame, so a press elsewhere does not show this
  // ball's line.
  if (input.pointer_went_down() && MouseDown && s.get_int(keys::Connecting) == 0 && s.get_int(keys::Connected) == 0)
    require(line).set_active(true);
  if (s.get_int(keys::Connected) == 1) require(line).set_active(false);
  // Everything below handles release, so a held pointer keeps MouseDown and the line as they are.
  if (input.pointer_held()) return;
  MouseDown = false;
  // A connection that is on keeps the line after release. The null check lets a ball without a
  // line pass here, while showing one requires it.
  if (line && s.get_int(keys::Connecting) == 0) line->set_active(false);
}

void BallMovement::on_contact(const Contact&) { play_once(*this, "ButtonTap", kBounceVolume); }

void BallMovement::on_pointer_down() { MouseDown = true; }

Sequence BallMovement::DisableTrail() {
  co_await wait(kTrailSeconds);
  settings(*this).set_int(keys::Connected, 0);
}

Sequence BallMovement::EnableCollider() {
  co_await wait(kColliderSeconds);
  require(object().get<CircleCollider2D>()).set_enabled(true);
}

}  // namespace bb::game
