/*
 * Describes a circle to the 2D world in the body's frame, and asks for a rebuild when its radius
 * changes.
 */
#include "engine/physics/circle_collider2d.h"

#include <algorithm>

#include "engine/physics/world2d.h"

namespace bb {

CircleCollider2D::CircleCollider2D(float radius, Vec2 offset) : radius_(radius) { set_offset(offset); }

void CircleCollider2D::set_radius(float radius) {
  radius_ = radius;
  shape_changed();
}

void CircleCollider2D::describe(ColliderDesc2D& desc, const Placement& at) const {
  Vec2 s = at.scale();
  desc.shape = Shape2D::Circle;
  // A circle cannot stretch unevenly: radius 0.5 at scale (2,3) becomes 1.5.
  desc.radius = radius_ * std::max(s.x, s.y);
  desc.offset = at.to_body(offset());
}

}  // namespace bb
