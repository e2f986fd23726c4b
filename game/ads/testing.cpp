/*
 * Passes two test controls on to the registered AdMob, looked up at each call; while none is
 * registered, both do nothing.
 */
#include "game/ads/testing.h"

#include "engine/core/operations.h"
#include "game/ads/ad_mob.h"

namespace bb::game {

void testing::offer(Operations& ops) {
  ops.add("showvideo", [this] { showvideo(); });
  ops.add("showbanner", [this] { showbanner(); });
}

void testing::showvideo() {
  if (AdMob::o) AdMob::o->show_Interstitial();
}

void testing::showbanner() {
  if (AdMob::o) AdMob::o->showbanner();
}

}  // namespace bb::game
