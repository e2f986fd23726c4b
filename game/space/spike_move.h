#pragma once
// SpikeMove: an edge spike ("SpikeDown", "SpikeUp", "SpikeRight" or "SpikeLeft": the name picks
// its edge). It slides in from its edge for 0.5 s, arms its collider at 1 s, and withdraws with
// its collider off once a connection sets `SpikeBackDown`. A ball it touches is destroyed and the
// game is over: the result panel shows. Two spikes that touch both go.

#include "engine/core/behaviour.h"

namespace bb::game {

class SpikeMove : public BehaviourOf<SpikeMove> {
 public:
  bool SpikeBackDown = false;  ///< withdraw: set by a connection
  bool StartMove = false;      ///< still sliding in from the edge

  void on_create() override;
  void on_frame() override;
  void on_contact(const Contact& contact) override;

 private:
  Sequence StopMoving();
};

}  // namespace bb::game
