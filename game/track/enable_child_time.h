#pragma once
// EnableChildTime: reveals the children of an object one after another.

#include "engine/core/behaviour.h"

namespace bb::game {

class EnableChildTime : public BehaviourOf<EnableChildTime> {
 public:
  int sibling = 0;   ///< index of the next child to show
  float time = 8.8f;  ///< seconds of game time between two reveals
};

}  // namespace bb::game
