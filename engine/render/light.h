#pragma once
// The Light component. A directional light shines along its object's forward (+z) axis; the first
// active one becomes the frame's sun. A point light shines from its object's position and fades to
// nothing at `range`; the frame keeps the few nearest the camera (Lighting::kMaxPointLights).

#include "engine/core/math.h"
#include "engine/render/render_component.h"

namespace bb {

enum class LightType { Directional, Point };

class Light final : public RenderComponentOf<Light> {
 public:
  LightType type = LightType::Directional;
  Color color{1, 1, 1, 1};
  float intensity = 1;
  /// World units (point lights).
  float range = 10;
};

}  // namespace bb
