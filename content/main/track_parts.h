#pragma once
// Small builders shared by the track's templates: bodies the track carries, box colliders,
// lifetimes and one-shot particle bursts.

#include "engine/core/math.h"

namespace bb {
class BoxCollider;
class Object;
class Rigidbody;
}  // namespace bb

namespace bb::content::parts {

/// A body the track carries at its speed: kinematic (it floats) or dynamic (it falls onto the
/// blocks, turning never and staying on the track's z).
Rigidbody& carried_body(Object& o, bool falls);
/// A box collider, solid or a trigger volume.
BoxCollider& box(Object& o, Vec3 size, Vec3 center = {}, bool trigger = false);
/// The lifetime: started by the spawner (`started` false) or at creation.
void lifetime(Object& o, float seconds, bool started);
/// A row of scoring steps under `parent` (which stands at world height `parent_y`), from its
/// origin along +x, standing on the ground's top. Each is a "Cubes" block: a unit box scaled to
/// its size, so its height is its y scale.
void scoring_steps(Object& parent, float parent_y);
/// A burst of `count` particles when the copy appears, gone when they are.
void burst(Object& root, Color c, int count, float speed, float size, float life);

}  // namespace bb::content::parts
