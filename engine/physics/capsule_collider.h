#pragma once
#include "engine/physics/collider.h"

namespace bb {

/// A capsule around `center`: `height` end to end (caps included, at least twice the radius)
/// along the local axis `direction` (0 x, 1 y, 2 z; anything else means y). The height is scaled
/// by that axis of the object's scale, the radius by the larger of the other two.
class CapsuleCollider final : public ComponentOf<CapsuleCollider, Collider> {
 public:
  CapsuleCollider() = default;
  CapsuleCollider(float radius, float height, int direction = 1, Vec3 center = {});

  float radius() const { return radius_; }
  void set_radius(float radius);
  float height() const { return height_; }
  void set_height(float height);
  int direction() const { return direction_; }
  void set_direction(int direction);

 private:
  void describe(ColliderDesc& desc, Vec3 scale) const override;
  float radius_ = 0.5f;
  float height_ = 2.0f;
  int direction_ = 1;
};

}  // namespace bb
