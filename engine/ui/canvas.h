#pragma once
// The root of a screen-space interface.

#include <cstdint>

#include "engine/ui/ui_member.h"

namespace bb {

class UiSystem;

/// Makes its object a screen-space canvas: the object stands for the whole window, and every
/// interface object under it is laid out by its RectTransform. Layouts are written for a
/// 1280x720 reference screen; the canvas scales them by window height / 720 (a wider window
/// gives more reference width), or by width / 1280 when the window is narrower than 16:9 (a 4:3
/// window gives more reference height), so the reference rectangle always fits. A canvas under another canvas is laid out as a plain object.
/// Without a UiSystem the canvas is inert.
class Canvas : public UiMemberOf<Canvas> {
 public:
  static constexpr float kReferenceWidth = 1280;
  static constexpr float kReferenceHeight = 720;

  /// Canvases with a higher order are drawn later (on top) and hit first; equal orders keep the
  /// order in which they first became active.
  int sort_order = 0;

  Canvas() = default;
  Canvas(const Canvas& o) : UiMemberOf(o), sort_order(o.sort_order) {}

 private:
  friend class UiSystem;
  uint64_t serial_ = 0;         // first-join order, for a stable draw order
};

}  // namespace bb
