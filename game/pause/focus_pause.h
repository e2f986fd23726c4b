#pragma once
// FocusPause: when the window loses focus or is minimised (a phone sends the app to the
// background), a run that is on pauses the way the pause toggle does (time scale 0, the overlay
// "Pause" shown) and the music holds where it is. The music goes on when the run is resumed, or,
// outside a run, when the window has the focus again.

#include "engine/core/behaviour.h"

namespace bb::game {

class FocusPause : public BehaviourOf<FocusPause> {
 public:
  /// The music is held for the lost focus.
  bool holding() const { return holding_; }

  void on_frame() override;

 private:
  bool holding_ = false;  // runtime
};

}  // namespace bb::game
