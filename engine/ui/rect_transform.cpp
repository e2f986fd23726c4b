/*
 * Turns anchors, pivot and size into a pixel rectangle inside the parent's, one level per call;
 * the returned scale is what the children's layout builds on.
 */
#include "engine/ui/rect_transform.h"

#include <algorithm>

namespace bb {

RectTransform RectTransform::stretch() {
  RectTransform rt;
  rt.anchor_min = {0, 0};
  rt.anchor_max = {1, 1};
  rt.size_delta = {0, 0};
  return rt;
}

UiRect layout(const RectTransform& rt, Vec2 local_scale, const UiRect& parent) {
  const ScreenRect& p = parent.rect;
  const Vec2 lo{p.x + rt.anchor_min.x * p.w, p.y + rt.anchor_min.y * p.h};
  const Vec2 hi{p.x + rt.anchor_max.x * p.w, p.y + rt.anchor_max.y * p.h};
  const Vec2 sx{std::max(0.0f, local_scale.x), std::max(0.0f, local_scale.y)};

  // Size before the object's own scale, then scaled about the pivot.
  float w = std::max(0.0f, hi.x - lo.x + rt.size_delta.x * parent.scale.x) * sx.x;
  float h = std::max(0.0f, hi.y - lo.y + rt.size_delta.y * parent.scale.y) * sx.y;
  // The pivot is placed without the local scale, so scaling keeps it fixed: with pivot 0.5 at 640,
  // a width of 100 spans 590 to 690, and at scale 2 it spans 540 to 740.
  const float px = lo.x + (hi.x - lo.x) * rt.pivot.x + rt.anchored_position.x * parent.scale.x;
  const float py = lo.y + (hi.y - lo.y) * rt.pivot.y + rt.anchored_position.y * parent.scale.y;

  UiRect out;
  out.rect = {px - rt.pivot.x * w, py - rt.pivot.y * h, w, h};
  out.scale = {parent.scale.x * sx.x, parent.scale.y * sx.y};
  return out;
}

}  // namespace bb
