/*
 * Adds to a given object the components track pieces share: a body carried toward the player, box
 * colliders, a timed end, a row of steps or a particle burst. The steps and the burst build on the
 * box and lifetime helpers.
 */
#include "content/main/track_parts.h"

#include "content/main/track_layout.h"
#include "content/main/track_layers.h"
#include "content/main/track_look.h"
#include "engine/core/scene.h"
#include "engine/render/mesh_builder.h"
#include "engine/core/object.h"
#include "engine/physics/components.h"
#include "engine/render/components.h"
#include "game/track/destroy_object_sec.h"
#include "game/track/forwardpush.h"
#include "game/track/obstacle_cube.h"

namespace bb::content::parts {

Rigidbody& carried_body(Object& o, bool falls) {
  Rigidbody& rb = o.add<Rigidbody>();
  rb.set_use_gravity(falls);
  // A body that does not fall is kinematic, so contacts cannot push it off course.
  rb.set_is_kinematic(!falls);
  if (falls) rb.set_constraints(RigidbodyConstraints::FreezeRotation | RigidbodyConstraints::FreezePositionZ);
  o.add<game::Forwardpush>().forwardMovementSpeed = -layout::kTrackSpeed;
  return rb;
}

BoxCollider& box(Object& o, Vec3 size, Vec3 center, bool trigger) {
  BoxCollider& c = o.add<BoxCollider>(size, center);
  c.set_is_trigger(trigger);
  return c;
}

// With `started` false the timer stays disabled; TrackFeed::make enables it on copies whose item
// asks for it.
void lifetime(Object& o, float seconds, bool started) {
  auto& life = o.add<game::DestroyObjectSec>();
  life.time = seconds;
  life.set_enabled(started);
}

void scoring_steps(Object& parent, float parent_y) {
  using namespace layout;
  Scene& scene = parent.scene();
  for (int i = 0; i < kStepCount; ++i) {
    Object& step = *scene.create("Cube", &parent);
    step.set_tag("Cubes");
    // Subtracting parent_y rests the steps on the ground: under a parent at 2.5, y is -1 + 0.25 -
    // 2.5 = -3.25.
    step.set_local_position({static_cast<float>(i) * kStepSpacing + kStepLength / 2,
                             kGroundTop + kStepHeight / 2 - parent_y, 0});
    step.set_local_scale({kStepLength, kStepHeight, 1.4f});
    box(step, Vec3::one()).set_layer(layers::kBlocks);
    step.add<MeshRenderer>(share(looks::tiled_box({1, 1, 1}, {})), looks::step());
    step.add<game::ObstacleCube>();
    // The front hurts below the grace, as a raised block's does.
    Object& face = *scene.create("Obstacle", &step);
    face.set_tag("Obstacle");
    // Child sizes are fractions of the scaled step: (0.5 - 0.3) / 0.5 = 0.4, so only the bottom
    // 0.2 units hurt.
    const float face_h = (kStepHeight - kStepGrace) / kStepHeight;
    box(face, {0.3f / kStepLength, face_h, 1.0f}, {-0.5f + 0.15f / kStepLength, -0.5f + face_h / 2, 0}, true)
        .set_layer(layers::kHazards);
  }
}

void burst(Object& root, Color c, int count, float speed, float size, float life) {
  ParticleSystem& p = root.add<ParticleSystem>();
  p.start_color = c;
  p.play_on_enable = count;
  p.rate_over_time = 0;
  p.set_emission(false);
  p.start_speed = speed;
  p.start_size = size;
  p.start_lifetime = life;
  p.gravity_modifier = 0.4f;
  // The object outlasts its particles by 0.2 s.
  lifetime(root, life + 0.2f, true);
}

}  // namespace bb::content::parts
