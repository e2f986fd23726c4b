#pragma once
// Camera views and the conversions between world, screen and viewport coordinates.
// Screen points are pixels of the whole drawable with the origin at the bottom-left, y up.
// Viewport points are 0..1 across the camera's viewport, (0, 0) at its bottom-left.

#include <optional>

#include "engine/core/math.h"
#include "engine/render/matrix.h"

namespace bb {

enum class Projection { Perspective, Orthographic };

/// The lens of a camera: how it projects. Defaults suit a 3D runner.
struct CameraLens {
  Projection projection = Projection::Perspective;
  /// Full vertical field of view in degrees (perspective).
  float fov_y_degrees = 60;
  /// World units from the centre to the top edge of the view (orthographic).
  float ortho_half_height = 5;
  float near_z = 0.1f;
  float far_z = 500;
};

/// A rectangle of the drawable in pixels, origin bottom-left.
struct Viewport {
  int x = 0, y = 0, width = 1280, height = 720;
  constexpr bool operator==(const Viewport&) const = default;
  float aspect() const { return height > 0 && width > 0 ? static_cast<float>(width) / static_cast<float>(height) : 1.0f; }
};

/// Everything the renderer needs to know about the camera for one frame. Build it with make_camera_view.
struct CameraView {
  Vec3 position;
  Quat rotation;
  CameraLens lens;
  Viewport viewport;
  /// World to camera space; camera space is left-handed with +z forward.
  Mat4 view;
  Mat4 projection;
  /// Background: clear_color at the top of the viewport, blending to clear_color_bottom at the bottom
  /// when that is set (a flat colour otherwise).
  Color clear_color{0.02f, 0.01f, 0.06f, 1};
  std::optional<Color> clear_color_bottom;

  Mat4 view_projection() const { return projection * view; }
  Vec3 forward() const { return rotation * Vec3::forward(); }
};

/// Builds the view and projection from a world position and rotation. A viewport of zero or negative
/// size is replaced by 1 x 1 so the conversions stay finite.
CameraView make_camera_view(Vec3 position, Quat rotation, const CameraLens& lens, Viewport viewport,
                            Color clear_color = {0.02f, 0.01f, 0.06f, 1},
                            std::optional<Color> clear_color_bottom = std::nullopt);

/// World point to screen pixels (origin bottom-left); z is the distance in front of the camera along its
/// forward axis (negative behind it, where x and y are meaningless).
Vec3 world_to_screen(const CameraView& camera, Vec3 world);
/// Screen pixels plus a distance in front of the camera (screen.z) to the world point there.
Vec3 screen_to_world(const CameraView& camera, Vec3 screen);
/// Screen pixels to 0..1 across the camera's viewport (outside the viewport gives values outside 0..1).
Vec2 screen_to_viewport(const CameraView& camera, Vec2 screen);
/// 0..1 across the viewport to screen pixels.
Vec2 viewport_to_screen(const CameraView& camera, Vec2 viewport_point);

/// A ray from the camera through a screen point: origin on the near plane, unit direction.
struct Ray {
  Vec3 origin;
  Vec3 direction;
};
Ray screen_ray(const CameraView& camera, Vec2 screen);

}  // namespace bb
