/*
 * Describes a sphere to the physics code from a radius and the object's scale.
 */
#include "engine/physics/sphere_collider.h"

#include <algorithm>

#include "engine/physics/world3d.h"

namespace bb {

SphereCollider::SphereCollider(float radius, Vec3 center) : radius_(radius) { set_center(center); }

void SphereCollider::set_radius(float radius) {
  radius_ = radius;
  shape_changed();
}

void SphereCollider::describe(ColliderDesc& desc, Vec3 scale) const {
  desc.shape = Shape3D::Sphere;
  // Radius 0.5 under scale (1, 3, 2) gives 1.5.
  desc.radius = radius_ * std::max({scale.x, scale.y, scale.z});
}

}  // namespace bb
