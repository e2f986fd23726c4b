#pragma once
// ResumeCountdown: with "ResumeCountdown" = 1, resuming a paused run (the pause toggle or the
// overlay's Continue) first counts 3-2-1 over 3 s of real time on the text "Resume Count" under
// "GUI Settings", with the game frozen (time scale 0) and the music held where it was; then the
// run goes on at full speed. With the option off (or never written) a resume stays instant.

#include "engine/core/behaviour.h"

namespace bb::game {

class ResumeCountdown : public BehaviourOf<ResumeCountdown> {
 public:
  static constexpr float kSeconds = 3.0f;  ///< real seconds the count lasts

  /// Real seconds left of a count under way, 0 when none is.
  float left() const { return left_; }

  void on_frame() override;

 private:
  void finish();

  // Runtime.
  bool was_paused_ = false;
  float left_ = 0;
};

}  // namespace bb::game
