#pragma once
// portal: the gate of a "PortalX" copy, on its ring and on its button, acting by its own object's
// name. The ring ("Portal") swallows the blocks that enter it. The button ("Portal 1") is pressed
// by the player running into it: it shows as pressed, the end "Target" of the electric band
// "Electricity" sinks to y = -1, and 1 s later the band's collider goes off (`LazerOff`).

#include "engine/core/behaviour.h"

namespace bb::game {

class portal : public BehaviourOf<portal> {
 public:
  bool pressed = false;  ///< the player has touched the button; never cleared

  void on_frame() override;
  void on_trigger(const Contact& contact) override;

 private:
  Sequence LazerOff();
  /// "Electricity", the button's sibling.
  Object& electricity();
};

}  // namespace bb::game
