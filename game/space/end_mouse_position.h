#pragma once
// EndMousePosition: the end point of a ball's aiming line ("EndPoint", under the ball's "Line
// Renderer"). While free it follows the pointer; when it enters another ball the two connect:
// a point is scored, the spikes withdraw and a new batch is asked for, and the balls are pushed
// toward each other with their merge detectors switched on. Until they merge the line is a
// tether between them, and a pair knocked apart on the way is pulled together again. A pair
// that loses a ball before it meets lets go: the mode is free to aim again.

#include "engine/core/behaviour.h"

namespace bb {
class Rigidbody2D;
}

namespace bb::game {

class EndMousePosition : public BehaviourOf<EndMousePosition> {
 public:
  /// Shared by every end point: true from a connection until the merge.
  static inline bool Connecting = false;

  void on_create() override;
  void on_frame() override;
  void on_trigger(const Contact& contact) override;
  void on_disable() override;

 private:
  /// Ends a connection whose pair can no longer meet.
  void break_tether();
  /// Stops both balls and gives each the push toward the other.
  static void pull(Object& ball, Rigidbody2D& own_body, Object& other, Rigidbody2D& other_body);
};

}  // namespace bb::game
