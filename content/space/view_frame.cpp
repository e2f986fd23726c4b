/*
 * Builds four box walls and a closed line under one object, then fits them to the main camera's
 * view. `build` only creates the parts; `fit` places them, at the start and again each frame, and
 * returns early while the view's corners are unchanged. It finds the walls by name, so the names
 * in both functions must agree.
 */
#include "content/space/view_frame.h"

#include "content/space/space_look.h"
#include "engine/core/errors.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/physics/components.h"
#include "engine/render/camera_component.h"
#include "engine/render/line_renderer.h"

namespace bb::content::space {
namespace {

constexpr float kThickness = 2;    // of a wall, units
constexpr float kOverlap = 4;      // walls reach this far past the corners
constexpr float kLineInset = 0.04f;

}  // namespace

Object& ViewFrame::build(Scene& scene) {
  Object& frame = *scene.create("View Frame");
  LineRenderer& line = frame.add<LineRenderer>();
  line.set_position_count(4);
  line.loop = true;
  line.width = 0.06f;
  line.color = {kFrameColour.r, kFrameColour.g, kFrameColour.b, 0.8f};
  for (const char* name : {"Wall Left", "Wall Right", "Wall Top", "Wall Bottom"}) {
    Object& wall = *scene.create(name, &frame);
    // A provisional size, replaced by the first fit.
    auto& box = wall.add<BoxCollider2D>(Vec2{1, 1});
    box.set_restitution(1);
    box.set_friction(0);
  }
  frame.add<ViewFrame>();
  return frame;
}

void ViewFrame::on_start() { fit(); }

void ViewFrame::on_frame() { fit(); }

void ViewFrame::fit() {
  const Camera& cam = require(Camera::main(scene()));
  const Vec3 low = cam.viewport_to_world_point({0, 0, 0});
  const Vec3 high = cam.viewport_to_world_point({1, 1, 0});
  // Both corners start at zero, a view without size, so the first call goes through.
  if (low == low_ && high == high_) return;
  low_ = low;
  high_ = high;
  const float w = high.x - low.x, h = high.y - low.y;
  const float cx = (low.x + high.x) * 0.5f, cy = (low.y + high.y) * 0.5f;
  struct Place {
    const char* name;
    Vec3 at;
    Vec2 size;
  };
  // A wall's centre lies half its thickness outside the view, which puts its inner face exactly on
  // the edge. The overlap is split between two ends: a view 10 high gets side walls 14 high, 2
  // past each corner, closing the corners.
  const Place places[] = {
      {"Wall Left", {low.x - kThickness * 0.5f, cy, 0}, {kThickness, h + kOverlap}},
      {"Wall Right", {high.x + kThickness * 0.5f, cy, 0}, {kThickness, h + kOverlap}},
      {"Wall Top", {cx, high.y + kThickness * 0.5f, 0}, {w + kOverlap, kThickness}},
      {"Wall Bottom", {cx, low.y - kThickness * 0.5f, 0}, {w + kOverlap, kThickness}},
  };
  for (const Place& p : places) {
    Object& wall = require(object().child(p.name));
    wall.set_position(p.at);
    require(wall.get<BoxCollider2D>()).set_size(p.size);
  }
  LineRenderer& line = require(object().get<LineRenderer>());
  const float i = kLineInset;
  // At z = 1 the line lies behind the balls. The inset of 0.04 exceeds half its width, 0.03, so it
  // stays wholly in view.
  line.set_position(0, {low.x + i, low.y + i, 1});
  line.set_position(1, {high.x - i, low.y + i, 1});
  line.set_position(2, {high.x - i, high.y - i, 1});
  line.set_position(3, {low.x + i, high.y - i, 1});
}

}  // namespace bb::content::space
