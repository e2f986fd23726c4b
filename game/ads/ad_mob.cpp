#include "game/ads/ad_mob.h"

namespace bb::game {

void AdMob::show_Interstitial() {}

}  // namespace bb::game
