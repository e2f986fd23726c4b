#pragma once
// ranPos: scatters a scenery object near its place at creation.

#include "engine/core/behaviour.h"

namespace bb::game {

class ranPos : public BehaviourOf<ranPos> {
 public:
};

}  // namespace bb::game
