#pragma once
// portal: the gate and the button of the portal piece ("PortalX") with its laser.

#include "engine/core/behaviour.h"

namespace bb::game {

class portal : public BehaviourOf<portal> {
 public:
};

}  // namespace bb::game
