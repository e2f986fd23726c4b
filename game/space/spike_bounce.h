#pragma once
// SpikeBounce: a spike that flies across the screen like a ball, from a corner of the
// entry-corner table at `Speed`, arming its collider after 0.75 s. A ball it hits is destroyed
// with a burst of particles; the game goes on. One that has left the view through a gap is removed.

#include "engine/core/behaviour.h"
#include "engine/core/math.h"

namespace bb {
class Rigidbody2D;
}

namespace bb::game {

class SpikeBounce : public BehaviourOf<SpikeBounce> {
 public:
  SpikeBounce() = default;
  SpikeBounce(const SpikeBounce& o) : BehaviourOf<SpikeBounce>(o), Speed(o.Speed) {}

  Rigidbody2D* ballRB = nullptr;  ///< its own body, taken at creation
  int position = 0;               ///< entry-corner index, 0 to 3
  Vec2 dir{};                     ///< unit direction of travel
  float Speed = 2;                ///< units per second

  void on_create() override;
  void on_frame() override;
  void on_contact(const Contact& contact) override;

 private:
  Sequence EnableCollider();
};

}  // namespace bb::game
