#pragma once
// BeamEndPos: the far end of the beam special. Each time it is shown it starts level with its root
// object at x = 0 and slides out along the track to x = 9, following the root's height.

#include "engine/core/behaviour.h"

namespace bb::game {

class BeamEndPos : public BehaviourOf<BeamEndPos> {
 public:
  static constexpr float kReach = 9.0f;  ///< where the end slides to along x
  static constexpr float kRate = 2.5f;   ///< the approach rate, per second

  void on_enable() override;
  void on_frame() override;
};

}  // namespace bb::game
