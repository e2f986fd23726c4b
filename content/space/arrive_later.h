#pragma once
// ArriveLater: shows its object's children `seconds` of game time after the scene starts (the
// bouncing spike comes once the player has had time to learn the balls).

#include "engine/core/behaviour.h"

namespace bb::content::space {

class ArriveLater : public BehaviourOf<ArriveLater> {
 public:
  explicit ArriveLater(float after = 0) : seconds(after) {}
  ArriveLater(const ArriveLater& o) : BehaviourOf<ArriveLater>(o), seconds(o.seconds) {}

  float seconds;

  void on_start() override;

 private:
  Sequence Arrive();
};

}  // namespace bb::content::space
