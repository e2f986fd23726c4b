/*
 * Assembles the space mode's objects from components. Each builder takes a bare root, adds
 * physics, sprites and a game behaviour, and hangs further parts under it as children; small
 * helpers keep sprites, glows and bouncing bodies consistent. Parts that must not act at once are
 * built disabled or inactive and wait to be switched on. Three builders are registered as
 * templates, while the bouncing spike is built by a direct call.
 */
#include "content/space/space_templates.h"

#include <vector>

#include "content/space/space_look.h"
#include "engine/anim/animator.h"
#include "engine/core/object.h"
#include "engine/core/resources.h"
#include "engine/core/scene.h"
#include "engine/physics/components.h"
#include "engine/render/components.h"
#include "game/space/ball_movement.h"
#include "game/space/collide_circles.h"
#include "game/space/end_mouse_position.h"
#include "game/space/line_dots.h"
#include "game/space/spike_bounce.h"
#include "game/space/spike_move.h"
#include "game/track/destroy_object_sec.h"

namespace bb::content::space {
namespace {

constexpr float kSpikeWidth = 0.64f, kSpikeHeight = 0.7f;

// Replaces the alpha of `c` rather than scaling it.
Color faded(Color c, float a) { return {c.r, c.g, c.b, a}; }

// Returns the new renderer so that a caller can adjust it further, as both spikes do to turn
// billboarding off.
SpriteRenderer& sprite(Object& o, TextureRef texture, Color colour, Vec2 size, BlendMode blend = BlendMode::Additive) {
  SpriteRenderer& s = o.add<SpriteRenderer>();
  s.texture = std::move(texture);
  s.color = colour;
  s.size = size;
  s.blend = blend;
  return s;
}

void glow(Object& parent, Color colour, float size) {
  Object& g = *parent.scene().create("Glow", &parent);
  sprite(g, glow_texture(), faded(colour, 0.3f), {size, size});
}

// A body that moves only as the game says: no gravity, no spin, no loss at a bounce.
Rigidbody2D& drifting_body(Object& o) {
  Rigidbody2D& rb = o.add<Rigidbody2D>();
  rb.set_mass(kBallMass);
  rb.set_gravity_scale(0);
  rb.set_freeze_rotation(true);
  return rb;
}

template <class C>
C& bouncy(C& collider) {
  // The frame's walls carry the same two values, so both sides of a bounce agree.
  collider.set_restitution(1);
  collider.set_friction(0);
  return collider;
}

void ball_outline(Object& root) {
  sprite(root, ring_texture(), kBallColour, {1.0f, 1.0f});
  AnimationTrack grow{.property = AnimProperty::Scale, .path = "", .keys = {}};
  grow.keys = {Keyframe{.time = 0, .value = {1, 1, 1}, .ease = Ease::InOut},
               Keyframe{.time = 0.45f, .value = {2.6f, 2.6f, 1}}};
  AnimationTrack fade{.property = AnimProperty::Color, .path = "", .keys = {}};
  fade.keys = {Keyframe{.time = 0, .value = {}, .color = kBallColour},
               Keyframe{.time = 0.45f, .value = {}, .color = faded(kBallColour, 0)}};
  AnimationClip clip;
  clip.tracks = {grow, fade};
  root.add<Animator>().set_entry_clip(clip);
  // Slightly longer than the 0.45 s animation, so the ring has faded out completely before it is
  // removed.
  root.add<game::DestroyObjectSec>().time = 0.5f;
}

void spike(Object& root) {
  root.set_tag("Spike");
  // Kinematic, so balls that hit the spike cannot push it.
  root.add<Rigidbody2D>().set_body_type(BodyType2D::Kinematic);
  // The spike stands on its base: the object's position is the middle of the base.
  auto& shape = root.add<PolygonCollider2D>(std::vector<Vec2>{{-0.3f, 0.02f}, {0.3f, 0.02f}, {0, kSpikeHeight - 0.04f}});
  shape.set_enabled(false);  // armed by its own behaviour once it has come in
  Object& body = *root.scene().create("Body", &root);
  // Raises the sprite by half its height, 0.35, so that its base lies on the root's origin. The
  // drawn triangle then spans 0 to 0.7 and the collider, from 0.02 to 0.66, stays just inside it.
  body.set_local_position({0, kSpikeHeight * 0.5f, 0});
  sprite(body, spike_texture(), kSpikeColour, {kSpikeWidth, kSpikeHeight}).billboard = false;
  root.add<game::SpikeMove>();
  auto& life = root.add<game::DestroyObjectSec>();
  life.time = kSpikeLife;
  life.set_enabled(false);  // a connection starts it
}

}  // namespace

void ball(Object& root) {
  Scene& scene = root.scene();
  root.set_tag("Ball");
  drifting_body(root);
  bouncy(root.add<CircleCollider2D>(kBallRadius)).set_enabled(false);  // on once it has entered
  // The texture's rim peaks at 0.86 of the half size: 0.42 * 2.25 / 2 * 0.86 = 0.41, almost the
  // collider's radius, so balls look as if they touch when they do. Changing the factor or the
  // texture alone breaks that match.
  sprite(root, ball_texture(), kBallColour, {kBallRadius * 2.25f, kBallRadius * 2.25f}, BlendMode::Alpha);
  glow(root, kBallColour, 2.0f);
  root.add<game::BallMovement>();

  Object& line = *scene.create("Line Renderer", &root);
  LineRenderer& lr = line.add<LineRenderer>();
  lr.set_position_count(2);
  lr.width = 0.12f;
  lr.color = faded(kLineColour, 0.95f);
  lr.end_color = faded(kMarkerColour, 0.95f);
  line.add<game::LineDots>();
  Object& end = *scene.create("EndPoint", &line);
  sprite(end, ring_texture(), kMarkerColour, {kMarkerRadius * 2.6f, kMarkerRadius * 2.6f});
  end.add<CircleCollider2D>(kMarkerRadius).set_is_trigger(true);
  end.add<game::EndMousePosition>();
  scene.create("1", &line);  // the ball's end of the dotted line
  // Takes "EndPoint" and its trigger down with the line, so a ball that is not aiming has no
  // marker to hit.
  line.set_active(false);

  Object& detector = *scene.create("BallCollider", &root);
  detector.set_tag("BallCollider");
  // Wider than the ball: it meets another ball's collider at 0.5 + 0.42 = 0.92 between centres,
  // before the bodies touch at 0.84. Being a trigger, it reports the overlap without pushing.
  auto& d = detector.add<CircleCollider2D>(kDetectorRadius);
  d.set_is_trigger(true);
  d.set_enabled(false);  // a connection switches it on
  detector.add<game::CollideCircles>();
}

void bouncing_spike(Object& root) {
  drifting_body(root);
  bouncy(root.add<PolygonCollider2D>(std::vector<Vec2>{{0, -0.4f}, {0.4f, 0}, {0, 0.4f}, {-0.4f, 0}}))
      .set_enabled(false);  // armed by its own behaviour
  Object& body = *root.scene().create("Body", &root);
  // The diamond's edge is drawn at 0.95 of the half size, 0.42 * 0.95 = 0.4, which matches the
  // corners of the collider.
  sprite(body, diamond_texture(), kBouncerColour, {0.84f, 0.84f}).billboard = false;
  glow(body, kBouncerColour, 1.6f);
  root.add<game::SpikeBounce>();
}

// The scene also calls `ball` directly, so a change to that builder reaches the starting balls as
// well as those made from the template.
void install_space_templates(Resources& resources) {
  resources.add_template("Ball Player", ball);
  resources.add_template("Ball Outline", ball_outline);
  resources.add_template("Spike", spike);
}

}  // namespace bb::content::space
