#pragma once
// BoostAI: a boost drone copy of "BoostCube" that hunts the player.

#include "engine/core/behaviour.h"

namespace bb::game {

class BoostAI : public BehaviourOf<BoostAI> {
 public:
};

}  // namespace bb::game
