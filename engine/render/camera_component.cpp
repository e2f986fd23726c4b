/*
 * Picks the scene's main camera and turns a camera's settings, its object's pose and the current
 * screen size into a CameraView. Coordinate conversions build that view afresh on each call, so
 * they follow the object and screen as they are now, and hand the arithmetic to the free functions
 * of camera.h. Conversions that need two steps build the view once and use it for both.
 */
#include "engine/render/camera_component.h"

#include <cmath>

#include "engine/core/scene.h"

namespace bb {

namespace {
Camera* active_camera_on(const Object& o) {
  for (const auto& c : o.components())
    if (c->is<Camera>() && c->active_and_enabled()) return static_cast<Camera*>(c.get());
  return nullptr;
}
}  // namespace

Camera* Camera::main(Scene& scene) {
  Camera* tagged = nullptr;
  // The callback asks for more until a camera is found, so a tagged object without an active
  // camera does not end the search.
  scene.for_each_with_tag("MainCamera", [&](Object& o) { return !(tagged = active_camera_on(o)); });
  if (tagged) return tagged;
  // The system's list says quickly whether there is any choice to make.
  if (RenderSystem* rs = scene.engine().system<RenderSystem>()) {
    if (rs->cameras().empty()) return nullptr;
    if (rs->cameras().size() == 1) return rs->cameras().front();
  }
  for (Object* o : scene.objects())
    if (o && o->active() && !o->destroyed())
      if (Camera* c = active_camera_on(*o)) return c;
  return nullptr;
}

CameraLens Camera::lens() const {
  CameraLens l;
  l.projection = orthographic ? Projection::Orthographic : Projection::Perspective;
  l.fov_y_degrees = field_of_view;
  l.ortho_half_height = orthographic_size;
  l.near_z = near_clip;
  l.far_z = far_clip;
  return l;
}

CameraView Camera::view() const { return view_at(object().position(), object().rotation()); }

CameraView Camera::view_at(Vec3 position, Quat rotation) const {
  const Engine& e = engine();
  const float sw = static_cast<float>(e.screen_width()), sh = static_cast<float>(e.screen_height());
  // Rounds to the nearest pixel; NaN or infinity becomes 0, since lround has no defined result for
  // them.
  auto px = [](float v) { return std::isfinite(v) ? static_cast<int>(std::lround(v)) : 0; };
  // On a 1280 x 720 screen, x 0.25 and w 0.5 give pixel 320 and width 640. Nothing is clamped
  // here, so a rect past the screen's edge gives a viewport past it too.
  Viewport vp{px(rect.x * sw), px(rect.y * sh), px(rect.w * sw), px(rect.h * sh)};
  return make_camera_view(position, rotation, lens(), vp, background, background_bottom);
}

Vec3 Camera::world_to_screen_point(Vec3 world) const { return world_to_screen(view(), world); }

Vec3 Camera::screen_to_world_point(Vec3 screen) const { return screen_to_world(view(), screen); }

Vec3 Camera::world_to_viewport_point(Vec3 world) const {
  CameraView v = view();
  Vec3 s = world_to_screen(v, world);
  Vec2 p = screen_to_viewport(v, {s.x, s.y});
  return {p.x, p.y, s.z};
}

Vec3 Camera::viewport_to_world_point(Vec3 viewport) const {
  CameraView v = view();
  Vec2 s = viewport_to_screen(v, {viewport.x, viewport.y});
  return screen_to_world(v, {s.x, s.y, viewport.z});
}

Vec3 Camera::screen_to_viewport_point(Vec3 screen) const {
  Vec2 p = screen_to_viewport(view(), {screen.x, screen.y});
  return {p.x, p.y, screen.z};
}

Vec3 Camera::viewport_to_screen_point(Vec3 viewport) const {
  Vec2 s = viewport_to_screen(view(), {viewport.x, viewport.y});
  return {s.x, s.y, viewport.z};
}

Ray Camera::screen_point_to_ray(Vec2 screen) const { return screen_ray(view(), screen); }

}  // namespace bb
