#pragma once
// CollideCircles: the merge detector on a ball's "BallCollider". When the connecting ball's
// detector enters it, the two merge: a point sound, "Connected", the end marker shown again on
// the connecting ball, this ball consumed 0.12 s later, and 0.01 s after the merge an outline
// where it was and a new ball.

#include "engine/core/behaviour.h"

namespace bb::game {

class CollideCircles : public BehaviourOf<CollideCircles> {
 public:
  void on_trigger(const Contact& contact) override;

 private:
  Sequence Connected();
};

}  // namespace bb::game
