#pragma once
// DestroyObjectSec: a limited lifetime. From its first enabling, the object is destroyed (or, with
// `Disable`, deactivated) `time` seconds of game time later.

#include "engine/core/behaviour.h"

namespace bb::game {

class DestroyObjectSec : public BehaviourOf<DestroyObjectSec> {
 public:
  DestroyObjectSec() = default;
  DestroyObjectSec(const DestroyObjectSec& o)
      : BehaviourOf<DestroyObjectSec>(o), time(o.time), Disable(o.Disable) {}

  float time = 1;        ///< lifetime, seconds of game time
  bool Disable = false;  ///< deactivate instead of destroying

  void on_enable() override;

 private:
  Sequence DisableYield();
  bool enabled_once_ = false;  // runtime: the countdown has begun
};

}  // namespace bb::game
