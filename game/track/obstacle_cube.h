#pragma once
// ObstacleCube: a floor block or track piece. When it starts it raises or clears the spawner's
// throttle flags ("PlatformUp", "RowSpawned") by its name and marks pyramids as spent and deadly;
// `TurnOn` lights a floor block; an untouched ring reaching "BackRemover" ends the run.

#include "engine/core/behaviour.h"

namespace bb::game {

class ObstacleCube : public BehaviourOf<ObstacleCube> {
 public:
  bool Triggered = false;  ///< spent: a pyramid from the start, any other piece once touched

  /// Lights the block (material "TurnOn").
  void TurnOn();

  void on_start() override;
  void on_trigger(const Contact& contact) override;

 private:
  Sequence PlatformUPSet();
  Sequence RowDisable();
};

}  // namespace bb::game
