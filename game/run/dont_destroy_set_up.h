#pragma once
// DontDestroySetUP: the persistent object. The first one of a process survives every scene
// reload and clears "Restart", so each launch opens on the menu; the copies that later reloads
// build remove themselves.

#include "engine/core/behaviour.h"

namespace bb::game {

class DontDestroySetUP : public BehaviourOf<DontDestroySetUP> {
 public:
  /// A persistent object exists in this process.
  static inline bool created = false;

  void on_create() override;
};

}  // namespace bb::game
