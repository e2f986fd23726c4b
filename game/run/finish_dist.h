#pragma once
// FinishDist: a bar that fills as the player nears the finish line. It measures the starting gap
// in the first frame in which both the player and the finish line are out.

#include "engine/core/behaviour.h"

namespace bb::game {

class FinishDist : public BehaviourOf<FinishDist> {
 public:
  float Distance = 0;       ///< current distance to the finish line along x
  float DistanceStart = 0;  ///< the distance measured in the first frame
  bool once = true;         ///< the next frame takes DistanceStart

  void on_enable() override;
  void on_frame() override;
};

}  // namespace bb::game
