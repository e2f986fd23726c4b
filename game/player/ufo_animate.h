#pragma once
// UfoAnimate: the UFO "UFO Plane" that the UFO special calls; it sucks the player in and carries
// it to the finish.

#include "engine/core/behaviour.h"

namespace bb::game {

class UfoAnimate : public BehaviourOf<UfoAnimate> {
 public:
  bool teleportSuck = false;  ///< the suction beam has the player (set by the player's boarding)
  bool enter = false;         ///< the player is on its way in
};

}  // namespace bb::game
