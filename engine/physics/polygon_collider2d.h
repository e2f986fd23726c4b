#pragma once
#include <vector>

#include "engine/physics/collider2d.h"

namespace bb {

/// A convex polygon through `points` (moved by `offset`) in the object's local x and y: 3 to 8
/// points, in any order; a concave outline becomes its hull. Points that make no such polygon
/// give a box over their bounds, with one log line.
class PolygonCollider2D final : public ComponentOf<PolygonCollider2D, Collider2D> {
 public:
  PolygonCollider2D() = default;
  explicit PolygonCollider2D(std::vector<Vec2> points, Vec2 offset = {});

  const std::vector<Vec2>& points() const { return points_; }
  void set_points(std::vector<Vec2> points);

 private:
  void describe(ColliderDesc2D& desc, const Placement& at) const override;
  std::vector<Vec2> points_;
};

}  // namespace bb
