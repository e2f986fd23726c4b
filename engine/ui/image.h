#pragma once
// A coloured or textured rectangle of the interface, with a fill amount for bars.

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/render/texture.h"

namespace bb {

/// Draws its object's rect. A fill amount below 1 shows only the left part (a bar); at 1 the
/// image is drawn whole, with its outline and glow.
class Image : public ComponentOf<Image> {
 public:
  Color color{1, 1, 1, 1};
  /// nullptr: a flat colour.
  TextureRef texture;
  /// Reference pixels.
  float corner_radius = 0;
  /// Outer glow radius in reference pixels (0: none), in the image's colour.
  float glow = 0;
  /// Outline drawn inside the edge, in reference pixels (0: none).
  float outline_width = 0;
  Color outline_color{1, 1, 1, 1};
  /// A raycast-target image under a button (or virtual-button control) is part of its hit area.
  bool raycast_target = true;

  float fill_amount() const { return fill_; }
  /// Kept within 0..1: a write below 0 leaves 0, above 1 leaves 1, and a NaN leaves 0.
  void set_fill_amount(float fill);

 private:
  float fill_ = 1;
};

}  // namespace bb
