/*
 * Describes a rectangle to the 2D world, already placed in the body's frame, and asks for a
 * rebuild when its size changes.
 */
#include "engine/physics/box_collider2d.h"

#include "engine/physics/world2d.h"

namespace bb {

BoxCollider2D::BoxCollider2D(Vec2 size, Vec2 offset) : size_(size) { set_offset(offset); }

void BoxCollider2D::set_size(Vec2 size) {
  size_ = size;
  shape_changed();
}

void BoxCollider2D::describe(ColliderDesc2D& desc, const Placement& at) const {
  Vec2 s = at.scale();
  desc.shape = Shape2D::Box;
  // Size 2 at scale 3 gives a half extent of 3.
  desc.half_extents = {size_.x * s.x * 0.5f, size_.y * s.y * 0.5f};
  desc.offset = at.to_body(offset());
  desc.angle = at.angle();
}

}  // namespace bb
