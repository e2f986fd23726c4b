#pragma once
// EnemyMovement: a robot, a copy of "Roboto" running at the player along the track. It hops at
// random (the repeating schedule "Jump"), jumps the blocks in its way once, twice or three times by
// their height, and goes up in an explosion when anything tagged "Spike" (the player's shots and
// beam) reaches it.

#include "engine/core/behaviour.h"

namespace bb::game {

class EnemyMovement : public BehaviourOf<EnemyMovement> {
 public:
  /// Stops, then pushes the robot straight up once.
  void Jump();

  void on_start() override;
  void on_contact(const Contact& contact) override;
  void on_trigger(const Contact& contact) override;
  void offer(Operations& ops) override;

 private:
  Sequence XXJump();
  Sequence XXXJump();

  /// The explosion at the robot and its two sounds.
  void explode();

};

}  // namespace bb::game
