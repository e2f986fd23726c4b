/*
 * Holds the points of a polygon collider and describes them in the body's frame, calling
 * shape_changed when they are replaced.
 */
#include "engine/physics/polygon_collider2d.h"

#include "engine/physics/world2d.h"

namespace bb {

PolygonCollider2D::PolygonCollider2D(std::vector<Vec2> points, Vec2 offset) : points_(std::move(points)) {
  set_offset(offset);
}

void PolygonCollider2D::set_points(std::vector<Vec2> points) {
  points_ = std::move(points);
  shape_changed();
}

void PolygonCollider2D::describe(ColliderDesc2D& desc, const Placement& at) const {
  desc.shape = Shape2D::Polygon;
  desc.points.clear();
  for (Vec2 p : points_) desc.points.push_back(at.to_body(p + offset()));
  // Each point already includes the offset, so passing it on would apply it twice.
  desc.offset = {};
}

}  // namespace bb
