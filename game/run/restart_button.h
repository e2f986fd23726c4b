#pragma once
// RestartButton: reloads the scene when tapped. It changes no key, so the reloaded scene starts a
// run at once or shows the menu as "Restart" says.

#include "engine/core/behaviour.h"

namespace bb::game {

class RestartButton : public BehaviourOf<RestartButton> {
 public:
  void on_pointer_down() override;
};

}  // namespace bb::game
