#pragma once
// PositionStart: places a scenery object at a random height between min and max when it starts.

#include "engine/core/behaviour.h"

namespace bb::game {

class PositionStart : public BehaviourOf<PositionStart> {
 public:
  float min = 0;  ///< lowest height
  float max = 0;  ///< highest height

  void on_start() override;
};

}  // namespace bb::game
