/*
 * Converts between pixels, world and viewport coordinates for the behaviours, through the main
 * camera of the caller's scene, looked up again on each call.
 */
#include "game/space/space_view.h"

#include "engine/core/behaviour.h"
#include "engine/core/engine.h"
#include "engine/core/errors.h"
#include "engine/input/input.h"
#include "engine/render/camera_component.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"

namespace bb::game {
namespace {

constexpr float kGapMargin = 0.1f;  // of the view, beyond each edge

Camera& main_camera(const Behaviour& caller) { return require(Camera::main(caller.scene())); }

}  // namespace

Vec3 pointer_world_point(const Behaviour& caller) {
  const Input& input = require(caller.engine().system<Input>());
  const Vec2 p = input.pointer_position();
  Vec3 w = main_camera(caller).screen_to_world_point({p.x, p.y, 0});
  // Whatever depth the conversion gives is dropped, so objects placed at the result lie in the z =
  // 0 plane.
  w.z = 0;
  return w;
}

Vec3 anchor_position(const Behaviour& caller, std::string_view name) {
  const Object& anchor = require(caller.scene().find(name));
  const UiSystem* ui = caller.engine().system<UiSystem>();
  // With no UI system or no RectTransform, the anchor's own position is already a world position
  // and needs no camera.
  if (!ui || !anchor.get<RectTransform>()) return anchor.position();
  const ScreenRect r = ui->screen_rect(anchor);
  return main_camera(caller).screen_to_world_point({r.x + r.w * 0.5f, r.y + r.h * 0.5f, 0});
}

bool left_the_view(const Behaviour& caller, Vec3 world) {
  const Vec3 v = main_camera(caller).world_to_viewport_point(world);
  // The view spans 0 to 1 on both axes, so x = 1.05 still counts as inside and x = 1.15 as gone;
  // depth is ignored.
  return v.x < -kGapMargin || v.x > 1 + kGapMargin || v.y < -kGapMargin || v.y > 1 + kGapMargin;
}

}  // namespace bb::game
