#pragma once
#include "engine/physics/collider.h"

namespace bb {

/// A sphere around `center`; the radius is scaled by the largest axis of the object's scale.
class SphereCollider final : public ComponentOf<SphereCollider, Collider> {
 public:
  SphereCollider() = default;
  explicit SphereCollider(float radius, Vec3 center = {});

  float radius() const { return radius_; }
  void set_radius(float radius);

 private:
  void describe(ColliderDesc& desc, Vec3 scale) const override;
  float radius_ = 0.5f;
};

}  // namespace bb
