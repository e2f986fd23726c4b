#pragma once
// The renderer's showcase scene: a neon track with blocks, a ring, pyramids, lasers, a particle burst
// and a HUD, drawn by render_demo (a manual look and frame-time tool).

#include "engine/render/frame.h"

namespace bb {

class Showcase {
 public:
  /// extra_blocks adds that many more blocks down the track (to load the renderer).
  explicit Showcase(int extra_blocks = 0);
  /// The 3D runner view at time t seconds for a drawable of width x height pixels.
  Frame frame(int width, int height, float t) const;
  /// The 2D side view with an orthographic camera.
  Frame side_frame(int width, int height, float t) const;

 private:
  void add_hud(Frame& f, int width, int height, float t) const;
  int extra_blocks_;
  MeshRef box_, pyramid_, ring_, floor_, sphere_, capsule_;
  TextureRef edge_, floor_tex_, bar_, dot_, stripes_, noise_;
};

}  // namespace bb
