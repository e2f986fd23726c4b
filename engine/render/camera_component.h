#pragma once
// The Camera component: what the world is seen through. Its object's world position and rotation
// place it (it looks along the object's forward, +z); it covers `rect` of the screen (all of it
// by default). The main camera draws first; every other active camera then draws its own rect on
// top, in order of depth (then creation), and the interface goes over all of them.
//
// Coordinates used by the conversions:
//   screen    pixels of the screen (Engine::screen_width x screen_height), origin bottom-left, y up
//   viewport  0..1 across the camera's rect, (0, 0) its bottom-left
//   z         distance in front of the camera along its forward axis, in world units (negative
//             behind it); world_to_* gives it, *_to_world takes it.

#include <optional>

#include "engine/core/math.h"
#include "engine/render/camera.h"
#include "engine/render/render_component.h"

namespace bb {

class Scene;

class Camera final : public RenderComponentOf<Camera> {
 public:
  bool orthographic = false;
  /// Full vertical field of view in degrees (perspective).
  float field_of_view = 60;
  /// Half the visible height in world units (orthographic).
  float orthographic_size = 5;
  float near_clip = 0.3f;
  float far_clip = 1000;
  /// The colour behind everything: flat, or a gradient to background_bottom at the bottom of the screen.
  Color background{0.02f, 0.01f, 0.06f, 1};
  std::optional<Color> background_bottom;
  /// Drawing order of the cameras other than the main one (lower first).
  float depth = 0;
  /// The part of the screen this camera draws into, as fractions of the screen: x, y of the
  /// bottom-left corner, then width and height. Clamped to the screen when drawn.
  struct Rect {
    float x = 0, y = 0, w = 1, h = 1;
  } rect;

  /// The first active camera on an object tagged "MainCamera", else the first active camera
  /// (in creation order), else nullptr.
  static Camera* main(Scene& scene);

  /// The view for the current screen size and the object's transform now.
  CameraView view() const;
  /// The same from another world position and rotation (a drawn frame's).
  CameraView view_at(Vec3 position, Quat rotation) const;
  CameraLens lens() const;

  Vec3 world_to_screen_point(Vec3 world) const;
  /// screen.z is the distance in front of the camera.
  Vec3 screen_to_world_point(Vec3 screen) const;
  Vec3 world_to_viewport_point(Vec3 world) const;
  /// viewport.z is the distance in front of the camera.
  Vec3 viewport_to_world_point(Vec3 viewport) const;
  /// z passes through unchanged.
  Vec3 screen_to_viewport_point(Vec3 screen) const;
  Vec3 viewport_to_screen_point(Vec3 viewport) const;
  /// A ray from the near plane through a screen point.
  Ray screen_point_to_ray(Vec2 screen) const;
};

}  // namespace bb
