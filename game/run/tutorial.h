#pragma once
// Tutorial: the first-launch speech bubbles of the main menu, on the menu's child "Tutorial".
// The step is not stored: it is read back from the bubble text, so a reload starts it afresh and
// a finished tutorial ("Enjoy!") starts over at the next `Next`.

#include "engine/core/behaviour.h"

namespace bb::game {

class Tutorial : public BehaviourOf<Tutorial> {
 public:
  /// Advances the bubbles by one step (bound to the bubble's control; ShowTutorial calls it too).
  void Next();

  void offer(Operations& ops) override;
};

}  // namespace bb::game
