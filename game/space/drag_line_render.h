#pragma once
// DragLineRender: keeps its object at the pointer's world point.

#include "engine/core/behaviour.h"

namespace bb::game {

class DragLineRender : public BehaviourOf<DragLineRender> {
 public:
  void on_frame() override;
};

}  // namespace bb::game
