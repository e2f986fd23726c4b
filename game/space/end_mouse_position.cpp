#include "game/space/end_mouse_position.h"

#include <cmath>

#include "engine/core/errors.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/physics/circle_collider2d.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/render/line_renderer.h"
#include "engine/render/sprite_renderer.h"
#include "game/run/counters.h"
#include "game/run/settings.h"
#include "game/run/settings_keys.h"
#include "game/space/line_dots.h"
#include "game/space/spawn_spikes.h"
#include "game/space/space_view.h"
#include "game/space/spike_move.h"
#include "game/track/destroy_object_sec.h"

namespace bb::game {
namespace {

constexpr float kOwnPull = 0.013f;     // force toward the other ball
constexpr float kOtherPull = 0.0122f;  // force on the other ball toward this one
constexpr float kShortest = 0.00001f;  // a shorter difference normalises to zero
constexpr float kParting = 0.05f;      // units a second apart: a tethered pair that no longer closes

Vec2 toward(Vec3 from, Vec3 to) {
  const Vec2 d{to.x - from.x, to.y - from.y};
  const float length = std::sqrt(d.x * d.x + d.y * d.y);
  return length < kShortest ? Vec2{} : Vec2{d.x / length, d.y / length};
}

}  // namespace

void EndMousePosition::on_create() { Connecting = false; }

void EndMousePosition::on_frame() {
  Object& ball = require(require(object().parent()).parent());
  Object& line = require(ball.child("Line Renderer"));
  if (!Connecting) {
    object().set_position(pointer_world_point(*this));
    require(line.get<LineDots>()).set_enabled(true);
    return;
  }
  require(line.get<LineDots>()).set_enabled(false);
  Object* target = find("BallOther");
  if (!target) {  // the target was taken (by the bouncing spike) before the two met
    break_tether();
    return;
  }
  Object& other = *target;
  LineRenderer& tether = require(require(other.child("Line Renderer")).get<LineRenderer>());
  tether.set_position(0, other.position());
  tether.set_position(1, ball.position());
  LineRenderer& own = require(line.get<LineRenderer>());
  own.set_position(0, ball.position());
  own.set_position(1, other.position());
  // A pair knocked apart on its way (by a third ball, a wall or the bouncing spike) would never
  // meet, and no ball could aim again: once they move apart they are pulled together again.
  Rigidbody2D& own_body = require(ball.get<Rigidbody2D>());
  Rigidbody2D& other_body = require(other.get<Rigidbody2D>());
  const Vec2 d = toward(ball.position(), other.position());
  const Vec2 v = other_body.velocity() - own_body.velocity();
  if (v.x * d.x + v.y * d.y > kParting) pull(ball, own_body, other, other_body);
}

void EndMousePosition::on_disable() {
  // While a connection is under way the line stays out, so this end point goes only with its
  // ball (or the scene): the target is let go.
  if (Connecting) break_tether();
}

void EndMousePosition::break_tether() {
  Connecting = false;
  settings(*this).set_int(keys::Connecting, 0);
  if (auto* marker = object().get<SpriteRenderer>()) marker->set_enabled(true);
  Object* other = find("BallOther");
  if (!other) return;
  other->set_name("Ball Player");
  if (Object* detector = other->child("BallCollider")) {
    detector->set_tag("BallCollider");
    if (auto* circle = detector->get<CircleCollider2D>()) circle->set_enabled(false);
  }
}

void EndMousePosition::pull(Object& ball, Rigidbody2D& own_body, Object& other, Rigidbody2D& other_body) {
  other_body.set_velocity({});
  own_body.set_velocity({});
  own_body.add_force(toward(ball.position(), other.position()) * kOwnPull);
  other_body.add_force(toward(other.position(), ball.position()) * kOtherPull);
}

void EndMousePosition::on_trigger(const Contact& contact) {
  Object& other = *contact.other;
  if (other.tag() != "Ball") return;
  // One connection at a time: the end point rides on with its ball until the merge, and a third
  // ball it meets on the way is not a second target.
  if (Connecting) return;
  Object& ball = require(require(object().parent()).parent());
  SettingsStore& s = settings(*this);
  s.set_int(keys::Connecting, 1);
  Connecting = true;
  for (Object* spike : scene().find_all_by_tag("Spike")) {
    require(spike->get<SpikeMove>()).SpikeBackDown = true;
    require(spike->get<DestroyObjectSec>()).set_enabled(true);
  }
  require(require(find("SpawnSpikes")).get<SpawnSpikes>()).Spawn = true;
  require(object().get<SpriteRenderer>()).set_enabled(false);
  other.set_name("BallOther");
  require(other.child("Line Renderer")).set_active(false);
  Rigidbody2D& other_body = require(other.get<Rigidbody2D>());
  Rigidbody2D& own_body = require(ball.get<Rigidbody2D>());
  pull(ball, own_body, other, other_body);
  Object& other_detector = require(other.child("BallCollider"));
  require(other_detector.get<CircleCollider2D>()).set_enabled(true);
  require(require(ball.child("BallCollider")).get<CircleCollider2D>()).set_enabled(true);
  other_detector.set_tag("Untagged");
  s.set_int(keys::Score, plus_one(s.get_int(keys::Score)));
}

}  // namespace bb::game
