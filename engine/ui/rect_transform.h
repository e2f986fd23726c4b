#pragma once
// The layout of an interface object inside its parent's rectangle.

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/input/input.h"

namespace bb {

/// Where an interface object sits in its parent's rectangle. Anchors are fractions (0..1) of the
/// parent rect; positions and sizes are reference pixels (a 720-pixel-high canvas), scaled to the
/// window by the canvas. The rectangle is also scaled about the pivot by the object's local scale
/// (x and y), and so are its children, which lets animations pulse a control.
///
/// With both anchors at one point the rect is `size_delta` big and its pivot sits
/// `anchored_position` away from that point; with anchors apart the rect stretches between them and
/// `size_delta` is added to the stretched size.
class RectTransform : public ComponentOf<RectTransform> {
 public:
  Vec2 anchor_min{0.5f, 0.5f};
  Vec2 anchor_max{0.5f, 0.5f};
  /// The point of the rect (0..1 of its own size) that anchored_position places and scale keeps.
  Vec2 pivot{0.5f, 0.5f};
  /// Reference pixels from the anchor reference point to the pivot.
  Vec2 anchored_position{0, 0};
  /// Reference pixels added to the anchored size (the whole size when the anchors meet).
  Vec2 size_delta{100, 100};

  /// Fills the parent rect exactly.
  static RectTransform stretch();
};

/// A laid-out rectangle: screen pixels (origin bottom-left) and the screen pixels per reference
/// pixel that apply inside it (the canvas scale times the local scales on the way down).
struct UiRect {
  ScreenRect rect;
  Vec2 scale{1, 1};
  Vec2 centre() const { return {rect.x + rect.w * 0.5f, rect.y + rect.h * 0.5f}; }
};

/// Lays out `rt` inside `parent`, then scales the result about its pivot by `local_scale`
/// (negative scales count as 0: the interface never mirrors).
UiRect layout(const RectTransform& rt, Vec2 local_scale, const UiRect& parent);

}  // namespace bb
