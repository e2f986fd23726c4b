#pragma once
// How a mesh surface looks. A plain value: the component layer keeps one per object and copies it
// into each draw; textures inside are shared references.

#include "engine/core/math.h"
#include "engine/render/texture.h"

namespace bb {

/// Opaque surfaces write depth and are drawn first; Alpha blends by colour alpha, drawn back to front
/// after them; Additive adds its colour (times alpha) to what is behind, in any order (glows, lasers).
enum class BlendMode { Opaque, Alpha, Additive };

struct Material {
  /// Base colour, multiplied with the texture. Components above 1 are allowed (they bloom).
  Color color{1, 1, 1, 1};
  /// Self-lit glow: the base colour times emission is added after lighting (0 = none). With bloom,
  /// anything whose final brightness passes about 1 glows.
  float emission = 0;
  /// Optional main texture (nullptr = plain colour).
  TextureRef texture;
  /// uv' = uv * texture_scale + texture_offset (scroll the offset to animate a texture).
  Vec2 texture_offset{0, 0};
  Vec2 texture_scale{1, 1};
  /// Unlit surfaces show colour * texture * (1 + emission), ignoring lights and rim.
  bool unlit = false;
  BlendMode blend = BlendMode::Opaque;
  /// Scales the frame's rim light on this surface (0 = no rim).
  float rim = 1;
  /// Draw both sides (no back-face culling): for quads and open shapes seen from behind.
  bool double_sided = false;
};

}  // namespace bb
