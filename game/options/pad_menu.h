#pragma once
// PadMenu: the gamepad in the menus. While no run is on (the menu and its screens), and while a
// run is paused or over (the pause overlay, the result panel), the directional pad (or the left
// stick) moves a highlight between the responsive buttons on screen, towards the nearest one in
// that direction, and "pad a" presses the highlighted one the way a tap does.

#include "engine/core/behaviour.h"
#include "engine/core/math.h"
#include "engine/core/object_id.h"

namespace bb::game {

class PadMenu : public BehaviourOf<PadMenu> {
 public:
  static constexpr float kHighlightWidth = 5;

  /// The highlighted button, if any.
  ObjectId focus() const { return focus_; }

  void on_frame() override;

 private:
  bool menus_up();
  void move(Vec2 direction);
  void set_focus(Object* o);

  // Runtime.
  ObjectId focus_{};
  float saved_width_ = 0;
  Color saved_colour_{};
  bool release_next_ = false;
  Vec2 pressed_at_{};
};

}  // namespace bb::game
