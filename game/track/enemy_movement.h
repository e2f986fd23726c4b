#pragma once
// EnemyMovement: a robot copy of "Roboto" running at the player along the track.

#include "engine/core/behaviour.h"

namespace bb::game {

class EnemyMovement : public BehaviourOf<EnemyMovement> {
 public:
};

}  // namespace bb::game
