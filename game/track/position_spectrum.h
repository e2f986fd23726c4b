#pragma once
// PositionSpectrum: hangs the spawner's object under "Camera" and, 0.2 s after the scene starts,
// moves "Spectrum" to its working place.

#include "engine/core/behaviour.h"

namespace bb::game {

class PositionSpectrum : public BehaviourOf<PositionSpectrum> {
 public:
  void on_start() override;

 private:
  Sequence PosAfter();
};

}  // namespace bb::game
