/*
 * Describes a capsule to the 3D world from a radius, a height and an axis, and asks for a rebuild
 * when one of them changes.
 */
#include "engine/physics/capsule_collider.h"

#include <algorithm>

#include "engine/physics/world3d.h"

namespace bb {

CapsuleCollider::CapsuleCollider(float radius, float height, int direction, Vec3 center)
    : radius_(radius), height_(height), direction_(direction) {
  set_center(center);
}

void CapsuleCollider::set_radius(float radius) {
  radius_ = radius;
  shape_changed();
}

void CapsuleCollider::set_height(float height) {
  height_ = height;
  shape_changed();
}

void CapsuleCollider::set_direction(int direction) {
  direction_ = direction;
  shape_changed();
}

void CapsuleCollider::describe(ColliderDesc& desc, Vec3 scale) const {
  desc.shape = Shape3D::Capsule;
  // The world's capsules lie along y; turn the shape onto the chosen axis.
  float along = scale.y, across = std::max(scale.x, scale.z);
  if (direction_ == 0) {
    along = scale.x;
    across = std::max(scale.y, scale.z);
    desc.rotation = Quat::axis_angle({0, 0, 1}, -90);  // y onto x
  } else if (direction_ == 2) {
    along = scale.z;
    across = std::max(scale.x, scale.y);
    desc.rotation = Quat::axis_angle({1, 0, 0}, 90);  // y onto z
  }
  // Radius 0.5 and height 2 along y at scale (1,3,2) give radius 1 and height 6. At scale (4,1,1)
  // the radius is 2 and the height is raised from 2 to 4, a sphere, since the two caps alone need
  // that much.
  desc.radius = radius_ * across;
  desc.height = std::max(height_ * along, 2 * desc.radius);
}

}  // namespace bb
