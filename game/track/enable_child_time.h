#pragma once
// EnableChildTime: reveals the children of an object one after another, the first at once, then
// one every `time` seconds; each enabling starts over from the first child.

#include "engine/core/behaviour.h"

namespace bb::game {

class EnableChildTime : public BehaviourOf<EnableChildTime> {
 public:
  int sibling = 0;    ///< index of the next child to show
  float time = 8.8f;  ///< seconds of game time between two reveals

  void on_enable() override;
  /// Shows the next child; past the last one, ends the schedule.
  void Enable();
};

}  // namespace bb::game
