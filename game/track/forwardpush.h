#pragma once
// Forwardpush: drives its body along world x at a constant speed; gravity and contacts keep
// acting on y and z.

#include "engine/core/behaviour.h"

namespace bb::game {

class Forwardpush : public BehaviourOf<Forwardpush> {
 public:
  float forwardMovementSpeed = 9;  ///< units per second along world x (negative: toward the player)

  void on_step() override;
};

}  // namespace bb::game
