#pragma once
// BeamEndPos: the far end of the beam special.

#include "engine/core/behaviour.h"

namespace bb::game {

class BeamEndPos : public BehaviourOf<BeamEndPos> {
 public:
};

}  // namespace bb::game
