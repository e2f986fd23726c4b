#pragma once
// LineDots: draws its object's line from the scene object "1" to the scene object "2".

#include "engine/core/behaviour.h"

namespace bb::game {

class LineDots : public BehaviourOf<LineDots> {
 public:
  void on_frame() override;
};

}  // namespace bb::game
