#pragma once
// EndMousePosition: the end point of a ball's aiming line ("EndPoint", under the ball's "Line
// Renderer"). While free it follows the pointer; when it enters another ball the two connect:
// a point is scored, the spikes withdraw and a new batch is asked for, and the balls are pushed
// toward each other with their merge detectors switched on. Until they merge the line is a
// tether between them.

#include "engine/core/behaviour.h"

namespace bb::game {

class EndMousePosition : public BehaviourOf<EndMousePosition> {
 public:
  /// Shared by every end point: true from a connection until the merge.
  static inline bool Connecting = false;

  void on_create() override;
  void on_frame() override;
  void on_trigger(const Contact& contact) override;
};

}  // namespace bb::game
