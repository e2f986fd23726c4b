#pragma once
// AutomaticRotare: spins a scenery object about its own z axis, from a random start angle.

#include <limits>

#include "engine/core/behaviour.h"
#include "engine/core/math.h"

namespace bb::game {

class AutomaticRotare : public BehaviourOf<AutomaticRotare> {
 public:
  float zSpeed = 150;  ///< degrees per second

  void on_create() override;
  void on_frame() override;

 private:
  float turned_by_ = std::numeric_limits<float>::quiet_NaN();  // the last turn's angle, with its rotation
  Quat turn_{};
};

}  // namespace bb::game
