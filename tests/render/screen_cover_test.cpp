// Which quads cover a camera's whole viewport (the GL renderer then leaves out its background).
#include <gtest/gtest.h>

#include "engine/render/camera.h"
#include "engine/render/mesh_builder.h"
#include "engine/render/screen_cover.h"

namespace bb::test {
namespace {

std::array<Vec3, 6> triangles_of(const Mesh& m) {
  std::array<Vec3, 6> t{};
  for (size_t i = 0; i < 6; ++i) t[i] = m.positions[m.indices[i]];
  return t;
}

TEST(ScreenCover, AQuadCoversTheViewOnlyWhenItHoldsAllOfItInsideTheDepthRangeAndIsDrawn) {
  // The camera at the origin looking along +z, 60 degrees high, 16:9, far plane at 500: at 50
  // away the view is about 58 units high and 103 wide.
  const CameraView cam = make_camera_view({0, 0, 0}, Quat{}, CameraLens{}, {0, 0, 1280, 720});
  const std::array<Vec3, 6> quad = triangles_of(meshes::quad());
  const Quat facing_away = Quat::euler(0, 180, 0);
  const struct {
    const char* what;
    Vec3 at;
    Quat rotation;
    Vec3 scale;
    bool double_sided;
    bool covers;
  } cases[] = {
      {"a big backdrop", {0, 0, 50}, {}, {200, 200, 1}, false, true},
      {"just wider and taller than the view", {0, 0, 50}, {}, {104, 58, 1}, false, true},
      {"a little too low to reach the top", {0, -1, 50}, {}, {104, 58, 1}, false, false},
      {"smaller than the view", {0, 0, 50}, {}, {60, 30, 1}, false, false},
      {"its back to the camera", {0, 0, 50}, facing_away, {200, 200, 1}, false, false},
      {"its back to the camera, drawn on both sides", {0, 0, 50}, facing_away, {200, 200, 1}, true, true},
      {"mirrored (culled the other way)", {0, 0, 50}, {}, {-200, 200, 1}, false, true},
      {"turned 45 degrees on screen, corners out of view", {0, 0, 50}, Quat::euler(0, 0, 45), {200, 200, 1}, false, true},
      {"turned 45 degrees, the view's corners left out", {0, 0, 50}, Quat::euler(0, 0, 45), {104, 104, 1}, false, false},
      {"on the far plane", {0, 0, 500}, {}, {4000, 4000, 1}, false, false},
      {"past the far plane", {0, 0, 600}, {}, {4000, 4000, 1}, false, false},
      {"through the near plane (tilted toward the eye)", {0, 0, 50}, Quat::euler(80, 0, 0), {2000, 2000, 1}, false, false},
      {"an edge between the eye and the near plane", {0, 0, 0.3f}, Quat::euler(0, 0.2865f, 0), {100, 100, 1}, true, false},
      {"the same a little farther", {0, 0, 0.4f}, Quat::euler(0, 0.2865f, 0), {100, 100, 1}, true, true},
      {"behind the eye", {0, 0, -50}, facing_away, {200, 200, 1}, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Mat4 model = Mat4::trs(c.at, c.rotation, c.scale);
    bool mirrored = c.scale.x * c.scale.y * c.scale.z < 0;
    EXPECT_EQ(quad_covers_viewport(quad, cam.view_projection() * model, c.double_sided, mirrored), c.covers);
  }
  // Two triangles that do not share an edge are never taken for a quad.
  std::array<Vec3, 6> apart = quad;
  apart[3] = apart[3] + Vec3{0.01f, 0, 0};
  apart[4] = apart[4] + Vec3{0.01f, 0, 0};
  EXPECT_FALSE(quad_covers_viewport(apart, cam.view_projection() * Mat4::trs({0, 0, 50}, {}, {200, 200, 1}), true, false));
}

}  // namespace
}  // namespace bb::test
