#pragma once
// PauseOverlay: the pause overlay "Pause" under "GUI Settings". Its "Continue" control resumes the
// run (`Continue` of the game manager on the main camera) and hides the overlay, which the game
// manager's own `Continue` leaves to its caller.

#include "engine/core/behaviour.h"

namespace bb::game {

class PauseOverlay : public BehaviourOf<PauseOverlay> {
 public:
  /// Resumes the run at full speed and hides the overlay.
  void Continue();

  void offer(Operations& ops) override;
};

}  // namespace bb::game
