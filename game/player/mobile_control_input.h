#pragma once
// MobileControlInput: turns the on-screen touch zones into gravity switches, drops and boosts on
// every body tagged "Player", and a simulated Escape key (the pause).

#include "engine/core/behaviour.h"
#include "engine/core/object_id.h"

namespace bb::game {

class MobileControlInput : public BehaviourOf<MobileControlInput> {
 public:
  ObjectId ctrl{};  ///< the object holding the touch controller whose zones are read (unset: none)
  static constexpr int ZONE_JUMP = 0;     ///< no action here: a press on it is the jump of the pointer
  static constexpr int ZONE_GRAVITY = 1;  ///< a tap switches gravity
  static constexpr int ZONE_SPECIAL = 2;  ///< a press starts a drop at once
  static constexpr int ZONE_DROP = 3;     ///< a tap starts a drop
  static constexpr int ZONE_BOOST = 4;    ///< boosts while held, free of the power bar
  static constexpr int ZONE_PAUSE = 5;    ///< a press presses Escape

  /// Each frame: the zones' actions, in zone order.
  void on_frame() override;
};

}  // namespace bb::game
