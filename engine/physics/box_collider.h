#pragma once
#include "engine/physics/collider.h"

namespace bb {

/// A box around `center`, `size` units along the object's local axes (before its scale).
class BoxCollider final : public ComponentOf<BoxCollider, Collider> {
 public:
  BoxCollider() = default;
  explicit BoxCollider(Vec3 size, Vec3 center = {});

  Vec3 size() const { return size_; }
  void set_size(Vec3 size);

 private:
  void describe(ColliderDesc& desc, Vec3 scale) const override;
  Vec3 size_ = Vec3::one();
};

}  // namespace bb
