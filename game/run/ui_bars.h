#pragma once
// UIBars: refills the power bar during a run, approaching full exponentially; slower with the
// eye-clone and UFO specials, which cost a full bar.

#include "engine/core/behaviour.h"
#include "engine/core/first_of.h"

namespace bb::game {

class TexAnimHandler;

class UIBars : public BehaviourOf<UIBars> {
 public:
  static constexpr float kRate = 0.3f;      ///< share of the gap filled per second
  static constexpr float kSlowRate = 0.15f; ///< the same with the eye-clone or UFO special

  void on_frame() override;

 private:
  FirstOf<TexAnimHandler> skin_;  // the first skin handler of the scene, looked up when it may change
};

}  // namespace bb::game
