#pragma once
// AutomaticRotare: spins a scenery object about its own z axis, from a random start angle.

#include "engine/core/behaviour.h"

namespace bb::game {

class AutomaticRotare : public BehaviourOf<AutomaticRotare> {
 public:
  float zSpeed = 150;  ///< degrees per second

  void on_create() override;
  void on_frame() override;
};

}  // namespace bb::game
