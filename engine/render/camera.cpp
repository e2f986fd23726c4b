#include "engine/render/camera.h"

#include <cmath>

namespace bb {

namespace {
float safe_w(float w) {
  if (std::fabs(w) >= 1e-7f) return w;
  return w < 0 ? -1e-7f : 1e-7f;
}
float vp_w(const CameraView& c) { return static_cast<float>(c.viewport.width > 0 ? c.viewport.width : 1); }
float vp_h(const CameraView& c) { return static_cast<float>(c.viewport.height > 0 ? c.viewport.height : 1); }
}  // namespace

CameraView make_camera_view(Vec3 position, Quat rotation, const CameraLens& lens, Viewport viewport,
                            Color clear_color, std::optional<Color> clear_color_bottom) {
  CameraView c;
  c.position = position;
  c.rotation = rotation.normalized();
  c.lens = lens;
  if (viewport.width <= 0) viewport.width = 1;
  if (viewport.height <= 0) viewport.height = 1;
  c.viewport = viewport;
  c.view = Mat4::view(position, c.rotation);
  c.projection = lens.projection == Projection::Perspective
                     ? Mat4::perspective(lens.fov_y_degrees, viewport.aspect(), lens.near_z, lens.far_z)
                     : Mat4::orthographic(lens.ortho_half_height, viewport.aspect(), lens.near_z, lens.far_z);
  c.clear_color = clear_color;
  c.clear_color_bottom = clear_color_bottom;
  return c;
}

namespace {
// The same replacements Mat4::perspective and Mat4::orthographic make for nonsense lenses, so the
// conversions agree with what is drawn.
float tan_half_fov(const CameraLens& lens) {
  float fov = lens.fov_y_degrees;
  if (!std::isfinite(fov) || fov < 1 || fov > 179) fov = 60;
  return std::tan(fov * kDegToRad * 0.5f);
}
float half_height(const CameraLens& lens) {
  float h = lens.ortho_half_height;
  return std::isfinite(h) && h > 0 ? h : 1.0f;
}
bool is_ortho(const CameraView& c) { return c.lens.projection == Projection::Orthographic; }

/// Camera-space x and y per unit of view depth (perspective) or in world units (orthographic) at the
/// right and top edges of the viewport.
Vec2 edge_extent(const CameraView& c) {
  float aspect = c.viewport.aspect();
  float h = is_ortho(c) ? half_height(c.lens) : tan_half_fov(c.lens);
  return {h * aspect, h};
}

/// Camera space to normalised device x, y (-1..1 across the viewport).
Vec2 camera_to_ndc(const CameraView& c, Vec3 v) {
  Vec2 e = edge_extent(c);
  if (is_ortho(c)) return {v.x / e.x, v.y / e.y};
  float z = safe_w(v.z);
  return {v.x / (z * e.x), v.y / (z * e.y)};
}

/// Screen pixels to normalised device x, y.
Vec2 screen_to_ndc(const CameraView& c, Vec2 s) {
  return {(s.x - static_cast<float>(c.viewport.x)) / vp_w(c) * 2.0f - 1.0f,
          (s.y - static_cast<float>(c.viewport.y)) / vp_h(c) * 2.0f - 1.0f};
}
}  // namespace

// The conversions work from the lens directly rather than through the projection matrix and its
// inverse, so a world -> screen -> world round trip comes back to within float rounding.
Vec3 world_to_screen(const CameraView& camera, Vec3 world) {
  Vec3 v = camera.rotation.conjugate() * (world - camera.position);
  Vec2 ndc = camera_to_ndc(camera, v);
  return {static_cast<float>(camera.viewport.x) + (ndc.x * 0.5f + 0.5f) * vp_w(camera),
          static_cast<float>(camera.viewport.y) + (ndc.y * 0.5f + 0.5f) * vp_h(camera), v.z};
}

Vec3 screen_to_world(const CameraView& camera, Vec3 screen) {
  Vec2 ndc = screen_to_ndc(camera, {screen.x, screen.y});
  Vec2 e = edge_extent(camera);
  float k = is_ortho(camera) ? 1.0f : screen.z;
  Vec3 v{ndc.x * e.x * k, ndc.y * e.y * k, screen.z};
  return camera.position + camera.rotation * v;
}

Vec2 screen_to_viewport(const CameraView& camera, Vec2 screen) {
  return {(screen.x - static_cast<float>(camera.viewport.x)) / vp_w(camera),
          (screen.y - static_cast<float>(camera.viewport.y)) / vp_h(camera)};
}

Vec2 viewport_to_screen(const CameraView& camera, Vec2 p) {
  return {static_cast<float>(camera.viewport.x) + p.x * vp_w(camera),
          static_cast<float>(camera.viewport.y) + p.y * vp_h(camera)};
}

Ray screen_ray(const CameraView& camera, Vec2 screen) {
  float near_z = camera.lens.near_z;
  if (!std::isfinite(near_z) || (!is_ortho(camera) && near_z <= 0)) near_z = is_ortho(camera) ? 0.0f : 0.01f;
  Vec3 origin = screen_to_world(camera, {screen.x, screen.y, near_z});
  Vec3 dir = is_ortho(camera) ? camera.forward() : (origin - camera.position).normalized();
  return {origin, dir};
}

}  // namespace bb
