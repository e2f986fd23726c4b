#pragma once
// AdMob: the game's only contact with the ad network. It keeps one interstitial loaded and shows
// it when a run ends in a crash or at the finish line, holds a banner and the shared rewarded
// video for scene controls (the video's reward grants nothing), and writes every ad event to the
// debug log. The first instance registers itself in `o` and lives across reloads; a later one
// removes its object at the end of its first frame.

#include "engine/ads/ad_network.h"
#include "engine/core/behaviour.h"

namespace bb {
class AdSystem;
}

namespace bb::game {

class AdMob : public BehaviourOf<AdMob> {
 public:
  AdMob() = default;
  AdMob(const AdMob& other) : BehaviourOf<AdMob>(other) {}
  ~AdMob() override;

  AdId bannerView = kNoAd;        ///< the current banner, or none
  AdId interstitial = kNoAd;      ///< the current interstitial, or none
  AdId rewardBasedVideo = kNoAd;  ///< the network's shared rewarded video, taken at start
  /// The registered instance, for the whole process; null when there is none.
  static inline AdMob* o = nullptr;

  void on_start() override;
  void offer(Operations& ops) override;

  void show_Interstitial();
  void showbanner();
  void RequestInterstitial();
  void RequestBanner();
  void RequestRewardBasedVideo();
  void ShowRewardBasedVideo();

  // Banner events.
  void HandleAdLoaded();
  void HandleAdFailedToLoad(const std::string& message);
  void HandleAdOpened();
  void HandleAdClosed();
  void HandleAdLeftApplication();
  // Interstitial events.
  void HandleInterstitialLoaded();
  void HandleInterstitialFailedToLoad(const std::string& message);
  void HandleInterstitialOpened();
  void HandleInterstitialClosed();
  void HandleInterstitialLeftApplication();
  // Rewarded-video events: they only log, so they are static (the shared video keeps the
  // handlers of every instance that subscribed, even after that instance is gone).
  static void HandleRewardBasedVideoLoaded();
  static void HandleRewardBasedVideoFailedToLoad(const std::string& message);
  static void HandleRewardBasedVideoOpened();
  static void HandleRewardBasedVideoStarted();
  static void HandleRewardBasedVideoRewarded(double amount, const std::string& type);
  static void HandleRewardBasedVideoClosed();
  static void HandleRewardBasedVideoLeftApplication();

 private:
  Sequence LoadInter();
  AdNetwork* network() const;
  AdSystem* ads_ = nullptr;  // runtime: the ad system this instance talks to
};

}  // namespace bb::game
