#pragma once
// AdMob: the game's ad wrapper. The shared instance `o` stays null until the ad network is wired
// in, so every interstitial request is skipped.

#include "engine/core/behaviour.h"

namespace bb::game {

class AdMob : public BehaviourOf<AdMob> {
 public:
  /// The registered instance, or null when there is none.
  static inline AdMob* o = nullptr;

  /// Requests an interstitial ad. Does nothing for now.
  void show_Interstitial();
};

}  // namespace bb::game
