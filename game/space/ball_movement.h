#pragma once
// BallMovement: a space-mode ball. At creation it clears "Connecting", enters from a corner of
// the entry-corner table at `Speed` and switches its own collider on 0.4 s later; 0.13 s after its
// creation "Connected" is cleared. Pressing it and dragging shows its aiming line ("Line
// Renderer") while the mode is free; releasing before a connection hides the line again.
// A ball that has left the view through a gap is removed.

#include "engine/core/behaviour.h"
#include "engine/core/math.h"

namespace bb {
class Rigidbody2D;
}

namespace bb::game {

class BallMovement : public BehaviourOf<BallMovement> {
 public:
  BallMovement() = default;
  BallMovement(const BallMovement& o) : BehaviourOf<BallMovement>(o), Speed(o.Speed) {}

  Rigidbody2D* ballRB = nullptr;  ///< its own body, taken at creation
  int position = 0;               ///< entry-corner index, 0 to 3
  Vec2 dir{};                     ///< unit direction of travel
  float Speed = 2;                ///< travel speed, units per second
  bool MouseDown = false;         ///< pressed on this ball and not yet released

  void on_create() override;
  void on_frame() override;
  void on_contact(const Contact& contact) override;
  void on_pointer_down() override;

 private:
  Sequence DisableTrail();
  Sequence EnableCollider();
};

}  // namespace bb::game
