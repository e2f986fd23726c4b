/*
 * Handles the moment a dragged line's end meets this trigger: it flags the connection in the
 * store, marks the end point on the entering ball, schedules its own parent for removal and spawns
 * the replacements from a short sequence.
 */
#include "game/space/collide_circles.h"

#include "engine/core/errors.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/render/sprite_renderer.h"
#include "game/player/scene_assets.h"
#include "game/run/settings.h"
#include "game/run/settings_keys.h"
#include "game/space/end_mouse_position.h"

namespace bb::game {
namespace {

constexpr float kNextBallSeconds = 0.01f;
constexpr float kConsumeSeconds = 0.12f;
constexpr float kMergeVolume = 0.5f;
constexpr Vec3 kNewBallAt{0, 1, 0};

}  // namespace

void CollideCircles::on_trigger(const Contact& contact) {
  Object& entering = *contact.other;
  if (entering.tag() != "BallCollider") return;
  // The static flag and the stored key share a name but are separate: one is cleared here, the
  // other set to 1.
  EndMousePosition::Connecting = false;
  SettingsStore& s = settings(*this);
  s.set_int(keys::Connecting, 1);
  start_sequence("Connected", Connected());
  play_once(*this, "TapCollide", kMergeVolume);
  s.set_int(keys::Connected, 1);
  Object& own_ball = require(entering.parent());
  Object& end_point = require(require(own_ball.child("Line Renderer")).child("EndPoint"));
  require(end_point.get<SpriteRenderer>()).set_enabled(true);
  scene().destroy(require(object().parent()), kConsumeSeconds);
}

Sequence CollideCircles::Connected() {
  co_await wait(kNextBallSeconds);
  make_copy(scene(), "Ball Outline", object().position(), object().rotation());
  make_copy(scene(), "Ball Player", kNewBallAt, object().rotation());
}

}  // namespace bb::game
