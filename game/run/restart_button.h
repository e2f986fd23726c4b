#pragma once
// RestartButton: reloads the scene when tapped. It changes no key, so the reloaded scene starts a
// run at once or shows the menu as "Restart" says.

#include "engine/core/behaviour.h"

namespace bb::game {

class RestartButton : public BehaviourOf<RestartButton> {
 public:
  void on_pointer_down() override;
  /// "Tap": the same, for an interface button bound to this object.
  void offer(Operations& ops) override;
};

}  // namespace bb::game
