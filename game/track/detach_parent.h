#pragma once
// detachParent: makes a scenery object top level when it starts, keeping its world placement.

#include "engine/core/behaviour.h"

namespace bb::game {

class detachParent : public BehaviourOf<detachParent> {
 public:
  void on_start() override;
};

}  // namespace bb::game
