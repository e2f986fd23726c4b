#include "content/main/specials_content.h"

#include "content/main/skin_faces.h"
#include "content/main/track_layout.h"
#include "content/main/track_look.h"
#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/resources.h"
#include "engine/physics/components.h"
#include "engine/render/components.h"
#include "engine/render/mesh_builder.h"
#include "game/player/player_movement.h"
#include "game/skins/tex_anim_handler.h"
#include "game/track/beam_end_pos.h"
#include "game/track/destroy_object_sec.h"

namespace bb::content {

using namespace layout;

namespace {

constexpr float kShotLife = 2.5f;    // a shot is gone before it could come back into view
constexpr float kShotScale = 0.55f;  // a shot is a small copy of the character
constexpr float kBeamLength = 18.0f; // the beam's reach along the track, from just before the character

void character_body(Object& o, float size) {
  o.add<MeshRenderer>(share(meshes::box(Vec3::one() * size)), skin_material());
  content::give_faces(o.add<game::TexAnimHandler>());
}

// The shot: a small copy of the character that wears its current frame, flying straight along
// the track (no gravity; its collider is a trigger, so it passes floors and hits what it enters).
void shot(Object& o) {
  o.set_tag("Spike");
  o.set_local_scale(Vec3::one() * kShotScale);
  Rigidbody& rb = o.add<Rigidbody>();
  rb.set_mass(1);
  rb.set_use_gravity(false);
  rb.set_constraints(RigidbodyConstraints::FreezeRotation | RigidbodyConstraints::FreezePositionZ);
  o.add<BoxCollider>(Vec3::one() * kPlayerSize).set_is_trigger(true);
  character_body(o, kPlayerSize);
  ParticleSystem& trail = looks::sparks(o, looks::kCyan, 1.5f, 70, 0.35f, 0.18f, 180);
  trail.gravity_modifier = 0;
  o.add<game::DestroyObjectSec>().time = kShotLife;
}

// An eye clone: a complete character with its own motion, tagged "Player".
void eye_clone(Object& o) {
  o.set_tag("Player");
  Rigidbody& rb = o.add<Rigidbody>();
  rb.set_mass(kPlayerMass);
  rb.set_constraints(RigidbodyConstraints::FreezePositionX | RigidbodyConstraints::FreezePositionZ |
                     RigidbodyConstraints::FreezeRotation);
  o.add<BoxCollider>(Vec3::one() * kPlayerSize);
  character_body(o, kPlayerSize);
  o.add<game::PlayerMovement>().force = kJumpForce;
}

// Keeps the beam level with the character and draws its ray from the character's front to the
// beam's far end, while that end is out.
class BeamRay : public BehaviourOf<BeamRay> {
 public:
  void on_frame() override {
    Object* player = find("Player");
    if (!player) return;
    const Vec3 p = player->position();
    object().set_position({object().position().x, p.y, object().position().z});
    if (Object* fx = find("BeamFx")) fx->set_position(p + Vec3{kPlayerSize / 2, 0, 0});
    LineRenderer* ray = object().get<LineRenderer>();
    Object* end = object().child("Target");
    if (!ray || !end) return;
    ray->set_enabled(end->active());
    ray->set_position(0, p + Vec3{kPlayerSize / 2, 0, 0});
    ray->set_position(1, {end->position().x, p.y, p.z});
  }
};

}  // namespace

Material skin_material() {
  Material m;
  m.texture = skin_frames(0).empty() ? nullptr : skin_frames(0)[0];
  m.emission = 0.9f;
  m.rim = 0.8f;
  return m;
}

void install_special_templates(Engine& engine) {
  Resources& r = engine.resources();
  r.add_template("Shot", shot);
  r.add_template("EyeClone", eye_clone);
}

ObjectId build_beam(Scene& scene) {
  // The glow at the character's front while the beam fires.
  Object& fx = *scene.create("BeamFx");
  fx.set_position({kPlayerHomeX, 0, kTrackZ});
  fx.set_rotation(Quat::euler(0, 90, 0));
  looks::sparks(fx, looks::kMagenta, 10, 120, 0.35f, 0.22f, 25).set_emission(false);

  // The beam: a trigger along the track tagged "Spike" (robots it touches explode), its hum, its
  // sparks, and its far end "Target" sliding out.
  Object& beam = *scene.create("Beam");
  beam.set_tag("Spike");
  beam.set_position({kPlayerHomeX + kPlayerSize / 2 + kBeamLength / 2, 0, kTrackZ});
  AudioSource& hum = beam.add<AudioSource>();
  hum.set_clip(scene.engine().resources().get<const AudioClip>("BeamHum"));
  hum.set_loop(true);
  hum.set_volume(0.45f);
  hum.set_play_on_enable(true);
  ParticleSystem& crackle = looks::sparks(beam, {1, 0.5f, 0.9f, 1}, 2, 90, 0.3f, 0.16f, 180);
  crackle.gravity_modifier = 0;
  beam.add<BoxCollider>(Vec3{kBeamLength, 0.6f, 1.2f}).set_is_trigger(true);
  LineRenderer& ray = beam.add<LineRenderer>();
  ray.set_position_count(2);
  ray.width = 0.28f;
  ray.color = {1, 0.3f, 0.9f, 1};
  ray.end_color = Color{0.4f, 0.9f, 1, 0.9f};
  ray.texture = looks::dot_texture();
  beam.add<BeamRay>();

  Object& end = *scene.create("Target", &beam);
  end.add<game::BeamEndPos>();
  Object& tip = *scene.create("Tip", &end);
  tip.set_local_position({0, 0, kTrackZ});
  SpriteRenderer& glow = tip.add<SpriteRenderer>();
  glow.texture = looks::dot_texture();
  glow.color = {1, 0.45f, 0.95f, 1};
  glow.size = {1.4f, 1.4f};
  glow.blend = BlendMode::Additive;
  end.set_active(false);
  beam.set_active(false);
  return beam.id();
}

}  // namespace bb::content
