#pragma once
// MobileControlInput: turns the on-screen touch zones into gravity switches, drops and boosts on
// every body tagged "Player", and a simulated Escape key.

#include "engine/core/behaviour.h"
#include "engine/core/object_id.h"

namespace bb::game {

class MobileControlInput : public BehaviourOf<MobileControlInput> {
 public:
  ObjectId ctrl{};  ///< the object holding the touch controller whose zones are read (unset: none)
  static constexpr int ZONE_JUMP = 0;
  static constexpr int ZONE_GRAVITY = 1;
  static constexpr int ZONE_SPECIAL = 2;
  static constexpr int ZONE_DROP = 3;
  static constexpr int ZONE_BOOST = 4;
  static constexpr int ZONE_PAUSE = 5;
};

}  // namespace bb::game
