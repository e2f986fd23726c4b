#pragma once
// BoostAI: a boost drone, a copy of "BoostCube". It waits in one of three poses (preset by the
// scene with `SetUp`, or drawn at random) until the player comes near along the track, then
// shoots up, dives, or shoots along -x, pushed harder every frame until it hits something. A hit
// on the player spends the extra life ("Heart 2") or ends the run; a dive onto the floor leaves a
// burst and an "EqulizerBomb"; anything else but the floor bursts it.

#include "engine/core/behaviour.h"

namespace bb::game {

class BoostAI : public BehaviourOf<BoostAI> {
 public:
  BoostAI() = default;
  BoostAI(const BoostAI& o)
      : BehaviourOf<BoostAI>(o), up(o.up), down(o.down), left(o.left), SetUp(o.SetUp) {}

  // Fields, in declaration order.
  float Distance = 0;      ///< the last distance along x to the player, world units
  bool triggered = false;  ///< set off; stays true
  bool up = false;         ///< up mode: rises when set off
  bool down = false;       ///< down mode: waits at height 3, dives when set off
  bool left = false;       ///< left mode: shoots along -x when set off
  bool SetUp = false;      ///< the mode is preset by `up`, `down` or `left`; else drawn at random

  void on_start() override;
  void on_frame() override;
  void on_contact(const Contact& contact) override;

 private:
  void up_mode();
  void left_mode();
  void down_mode();
};

}  // namespace bb::game
