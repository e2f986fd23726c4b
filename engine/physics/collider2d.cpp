/*
 * Ties a 2D collider's settings to the physics system and holds the geometry its shapes share.
 * Setters mark the record dirty, and the next build calls describe with a Placement that converts
 * the object's world pose into the body's frame. The area of each described shape then sets the
 * body's density.
 */
#include "engine/physics/collider2d.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/polygon2d.h"

namespace bb {

Collider2D::Collider2D(const Collider2D& other)
    : Component(other),
      offset_(other.offset_),
      is_trigger_(other.is_trigger_),
      restitution_(other.restitution_),
      friction_(other.friction_) {}

void Collider2D::set_offset(Vec2 offset) {
  offset_ = offset;
  shape_changed();
}

void Collider2D::set_is_trigger(bool trigger) {
  if (trigger == is_trigger_) return;
  is_trigger_ = trigger;
  shape_changed();
}

void Collider2D::set_restitution(float restitution) {
  restitution_ = restitution;
  shape_changed();
}

void Collider2D::set_friction(float friction) {
  friction_ = friction;
  shape_changed();
}

void Collider2D::shape_changed() {
  if (system_ && record_) system_->mark_dirty(*record_);
}

void Collider2D::on_attach() {
  system_ = engine().system<PhysicsSystem>();
  if (system_) system_->add_collider(*this);
}

void Collider2D::on_detach() {
  if (system_) system_->remove_collider(*this);
  system_ = nullptr;
}

// With a rebuild pending this can return early, because build reads the active state itself.
void Collider2D::on_activity_changed(bool now_active) {
  if (!system_ || !record_ || record_->dirty || !record_->body.valid()) return;
  system_->world2d().set_collider_enabled(record_->body, index_, now_active);
}

// Scales, rotates and moves the point into the world, drops z, then turns the difference from the
// body back by the body's angle. With the body at (1,0) turned 90 degrees, a world point (1,2)
// becomes (2,0).
Vec2 Collider2D::Placement::to_body(Vec2 local) const {
  Vec3 world = object_position + object_rotation * bb::scale(object_scale, Vec3{local.x, local.y, 0});
  Vec2 d{world.x - body_position.x, world.y - body_position.y};
  float a = -body_angle * kDegToRad;
  float c = std::cos(a), s = std::sin(a);
  return {c * d.x - s * d.y, s * d.x + c * d.y};
}

Vec2 Collider2D::Placement::scale() const { return {std::fabs(object_scale.x), std::fabs(object_scale.y)}; }

// An object at 90 degrees on a body at 30 gives 60. The difference is not wrapped: 170 against
// -170 gives 340.
float Collider2D::Placement::angle() const { return physics_detail::z_angle(object_rotation) - body_angle; }

float Collider2D::area(const ColliderDesc2D& d) {
  switch (d.shape) {
    case Shape2D::Circle:
      return kPi * d.radius * d.radius;
    case Shape2D::Box:
      return 4 * std::fabs(d.half_extents.x * d.half_extents.y);
    case Shape2D::Polygon:
      break;
  }
  // Polygons are measured by their convex hull. If no hull can be made the area is 0, and the
  // shape adds nothing to the total that the mass is divided by.
  if (auto hull = physics_detail::convex_polygon(d.points, 0.005f, 0.0f)) {
    float twice = 0;
    for (std::size_t i = 0; i < hull->size(); ++i) {
      Vec2 a = (*hull)[i], b = (*hull)[(i + 1) % hull->size()];
      // The cross products of neighbouring corners sum to twice the signed area: a unit square
      // gives 2 or -2 depending on winding, hence the absolute value and the half.
      twice += a.x * b.y - a.y * b.x;
    }
    return std::fabs(twice) * 0.5f;
  }
  return 0;
}

}  // namespace bb
