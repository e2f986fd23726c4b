#pragma once
// DisableAtStart: each time it is enabled (its object shown), hides its object `time` seconds later.

#include "engine/core/behaviour.h"

namespace bb::game {

class DisableAtStart : public BehaviourOf<DisableAtStart> {
 public:
  float time = 0.6f;  ///< seconds of game time before the object is hidden

  void on_enable() override;

 private:
  Sequence DisableObj();
};

}  // namespace bb::game
