#pragma once
// testing: two operations for test controls, both on the registered AdMob.

#include "engine/core/behaviour.h"

namespace bb::game {

class testing : public BehaviourOf<testing> {
 public:
  void offer(Operations& ops) override;

  void showvideo();   ///< shows the interstitial
  void showbanner();  ///< shows the banner
};

}  // namespace bb::game
