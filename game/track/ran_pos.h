#pragma once
// ranPos: scatters a scenery object near its place at creation, onto the plane z = 0.

#include "engine/core/behaviour.h"

namespace bb::game {

class ranPos : public BehaviourOf<ranPos> {
 public:
  void on_create() override;
};

}  // namespace bb::game
