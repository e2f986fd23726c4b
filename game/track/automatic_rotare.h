#pragma once
// AutomaticRotare: spins a scenery object about its own z axis.

#include "engine/core/behaviour.h"

namespace bb::game {

class AutomaticRotare : public BehaviourOf<AutomaticRotare> {
 public:
  float zSpeed = 150;  ///< degrees per second
};

}  // namespace bb::game
