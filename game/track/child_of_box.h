#pragma once
// ChildOfBox: attaches an outline object to its box when it starts ("Box Outline" goes under
// "GameObject", anything else under "HexagonCube(Clone)"), keeping its world placement.

#include "engine/core/behaviour.h"

namespace bb::game {

class ChildOfBox : public BehaviourOf<ChildOfBox> {
 public:
  void on_start() override;
};

}  // namespace bb::game
