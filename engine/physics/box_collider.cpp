/*
 * Describes a box to the 3D world as scaled half extents, and asks for a rebuild when its size
 * changes.
 */
#include "engine/physics/box_collider.h"

#include "engine/physics/world3d.h"

namespace bb {

BoxCollider::BoxCollider(Vec3 size, Vec3 center) : size_(size) { set_center(center); }

void BoxCollider::set_size(Vec3 size) {
  size_ = size;
  shape_changed();
}

void BoxCollider::describe(ColliderDesc& desc, Vec3 scale) const {
  desc.shape = Shape3D::Box;
  // Size (2,1,1) at scale (3,1,1) gives half extents (3,0.5,0.5).
  desc.half_extents = bb::scale(size_, scale) * 0.5f;
}

}  // namespace bb
