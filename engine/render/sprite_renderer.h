#pragma once
// The SpriteRenderer component: a flat quad centred on its object. A billboard faces the camera;
// otherwise it lies in the object's local xy plane (facing its -z). Its size is scaled by the
// object's world scale (x and y).

#include "engine/core/math.h"
#include "engine/render/material.h"
#include "engine/render/render_component.h"
#include "engine/render/texture.h"

namespace bb {

class SpriteRenderer final : public RenderComponentOf<SpriteRenderer> {
 public:
  Color color{1, 1, 1, 1};
  /// World units (width, height) before the object's scale.
  Vec2 size{1, 1};
  /// nullptr: a solid colour.
  TextureRef texture;
  bool billboard = true;
  /// Alpha or Additive (Opaque draws as Alpha). Additive suits glows.
  BlendMode blend = BlendMode::Alpha;
};

}  // namespace bb
