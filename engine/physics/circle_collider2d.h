#pragma once
#include "engine/physics/collider2d.h"

namespace bb {

/// A circle around `offset`; the radius is scaled by the larger of the object's x and y scale.
class CircleCollider2D final : public ComponentOf<CircleCollider2D, Collider2D> {
 public:
  CircleCollider2D() = default;
  explicit CircleCollider2D(float radius, Vec2 offset = {});

  float radius() const { return radius_; }
  void set_radius(float radius);

 private:
  void describe(ColliderDesc2D& desc, const Placement& at) const override;
  float radius_ = 0.5f;
};

}  // namespace bb
