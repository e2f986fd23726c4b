#pragma once
// InstantRetry: the virtual button "Retry" ("r", or a gamepad button) retries at once during a run
// or after it, the way the result panel's Retry does. A run still going retries its own level (a
// next-level flag left over from an earlier completed level is dropped, so "R" never skips ahead);
// in practice it goes back to the last checkpoint instead.

#include "engine/core/behaviour.h"

namespace bb::game {

class InstantRetry : public BehaviourOf<InstantRetry> {
 public:
  static constexpr const char* kButton = "Retry";

  void on_frame() override;
};

}  // namespace bb::game
