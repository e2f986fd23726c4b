#pragma once
// ScoreUpdate: writes a number of the store into its text, chosen by its own object's name:
// "Score Points" the running score, "Percentage" the song percentage of the last numbered level,
// any other name the best score of the mode ("Best " endless, "Extreme " otherwise).

#include "engine/core/behaviour.h"

namespace bb::game {

class ScoreUpdate : public BehaviourOf<ScoreUpdate> {
 public:
  /// The score starts from 0 when a score display first shows in a scene.
  void on_create() override;
  void on_frame() override;
};

}  // namespace bb::game
