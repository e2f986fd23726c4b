#pragma once
#include "engine/physics/collider2d.h"

namespace bb {

/// A rectangle around `offset`, `size` units along the object's local x and y (before its scale).
class BoxCollider2D final : public ComponentOf<BoxCollider2D, Collider2D> {
 public:
  BoxCollider2D() = default;
  explicit BoxCollider2D(Vec2 size, Vec2 offset = {});

  Vec2 size() const { return size_; }
  void set_size(Vec2 size);

 private:
  void describe(ColliderDesc2D& desc, const Placement& at) const override;
  Vec2 size_{1, 1};
};

}  // namespace bb
