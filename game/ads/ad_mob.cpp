/*
 * Requests, shows and logs three kinds of ad through the engine's AdNetwork. Starting sets up the
 * network, subscribes to the rewarded video and requests the first interstitial; after that, named
 * operations and the network's own events drive everything. Interstitials and banners are created
 * anew for each request and their handles replaced, while the rewarded video keeps one handle. A
 * banner shows itself once loaded, but an interstitial waits for a call to show it.
 */
#include "game/ads/ad_mob.h"

#include <sstream>

#include "engine/ads/ad_system.h"
#include "engine/core/engine.h"
#include "engine/core/errors.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/operations.h"
#include "engine/core/scene.h"

namespace bb::game {

namespace {

constexpr float kRetryDelay = 1;  // seconds of game time before a fresh interstitial is requested

}  // namespace

AdMob::~AdMob() {
  // Only the registered instance clears the shared pointer, so destroying a later duplicate leaves
  // the first one registered.
  if (o == this) o = nullptr;
  // The ads of a removed instance go with it; the network is still there (scenes go first).
  if (AdNetwork* net = network()) {
    net->destroy(interstitial);
    // The rewarded video is left alone: its handle was obtained from the network, not created
    // here, and its handlers hold no instance.
    net->destroy(bannerView);
  }
}

// Null until on_start has looked up the ad system, and afterwards too if the engine has none; this
// is why the operations test the result.
AdNetwork* AdMob::network() const { return ads_ ? &ads_->network() : nullptr; }

void AdMob::on_start() {
  // 1. The first instance registers; a later one removes its object at the end of the frame.
  if (!o) {
    o = this;
    scene().keep_across_reloads(object());
  } else {
    // There is no return here, so a later instance still runs the rest of the start, including an
    // interstitial request of its own.
    scene().destroy(object());
  }
  ads_ = engine().system<AdSystem>();
  AdNetwork& net = require(network());
  // 2. to 5.
  net.set_ios_app_pause_on_background(true);
  net.initialize(ads_->config().app_id);
  rewardBasedVideo = net.rewarded_video();
  AdListener video;
  // These handlers are bound without an instance, unlike the lambdas used for the other ads, so
  // the subscription does not depend on this object staying alive.
  video.loaded = &HandleRewardBasedVideoLoaded;
  video.failed = &HandleRewardBasedVideoFailedToLoad;
  video.opening = &HandleRewardBasedVideoOpened;
  video.started = &HandleRewardBasedVideoStarted;
  video.rewarded = &HandleRewardBasedVideoRewarded;
  video.closed = &HandleRewardBasedVideoClosed;
  video.left_application = &HandleRewardBasedVideoLeftApplication;
  net.subscribe(rewardBasedVideo, std::move(video));
  RequestInterstitial();
}

void AdMob::offer(Operations& ops) {
  // The strings are independent of the method names: renaming a method changes nothing for callers
  // by name, but changing a string does.
  ops.add("show_Interstitial", [this] { show_Interstitial(); });
  ops.add("showbanner", [this] { showbanner(); });
  ops.add("RequestInterstitial", [this] { RequestInterstitial(); });
  ops.add("RequestBanner", [this] { RequestBanner(); });
  ops.add("RequestRewardBasedVideo", [this] { RequestRewardBasedVideo(); });
  ops.add("ShowRewardBasedVideo", [this] { ShowRewardBasedVideo(); });
}

// Public operations never stop their caller: without a network they do nothing.

void AdMob::RequestInterstitial() {
  AdNetwork* net = network();
  if (!net) return;
  // Destroying the old ad first means the instance holds at most one interstitial; the first
  // request finds kNoAd and skips this.
  if (interstitial != kNoAd) net->destroy(interstitial);
  interstitial = net->create_interstitial(ads_->config().interstitial_unit);
  AdListener events;
  // The lambdas capture this, so the ad must not outlive the instance; the destructor destroys it
  // for that reason.
  events.loaded = [this] { HandleInterstitialLoaded(); };
  events.failed = [this](const std::string& m) { HandleInterstitialFailedToLoad(m); };
  events.opening = [this] { HandleInterstitialOpened(); };
  events.closed = [this] { HandleInterstitialClosed(); };
  events.left_application = [this] { HandleInterstitialLeftApplication(); };
  // Subscribing comes before loading so that an event raised during the load already has its
  // handler.
  net->subscribe(interstitial, std::move(events));
  net->load(interstitial, AdRequest{});
}

void AdMob::show_Interstitial() {
  AdNetwork* net = network();
  if (!net) return;
  if (net->is_loaded(interstitial)) {
    net->show(interstitial);
    return;
  }
  debug_log("Interstitial is not ready yet");
  // The delayed request only loads an ad. Nothing shows it on arrival, so show_Interstitial has to
  // be called again.
  start_sequence("LoadInter", LoadInter());
}

void AdMob::RequestBanner() {
  AdNetwork* net = network();
  if (!net) return;
  if (bannerView != kNoAd) net->destroy(bannerView);
  bannerView = net->create_banner(ads_->config().banner_unit, BannerSize::Standard, BannerPosition::Top);
  AdListener events;
  events.loaded = [this] { HandleAdLoaded(); };
  events.failed = [this](const std::string& m) { HandleAdFailedToLoad(m); };
  events.opening = [this] { HandleAdOpened(); };
  events.closed = [this] { HandleAdClosed(); };
  events.left_application = [this] { HandleAdLeftApplication(); };
  net->subscribe(bannerView, std::move(events));
  net->load(bannerView, AdRequest{});
}

void AdMob::showbanner() {
  if (AdNetwork* net = network()) net->show(bannerView);  // no banner yet: nothing
}

void AdMob::RequestRewardBasedVideo() {
  AdNetwork* net = network();
  if (!net) return;
  // The unit is passed with the load because this handle is reused, whereas the other ads get
  // theirs at creation.
  net->load(rewardBasedVideo, AdRequest{}, ads_->config().rewarded_video_unit);
  // Shows the video only if it is loaded by now; otherwise this just logs, and since the loaded
  // handler does not show it either, a later ShowRewardBasedVideo call is needed.
  ShowRewardBasedVideo();
}

void AdMob::ShowRewardBasedVideo() {
  AdNetwork* net = network();
  if (!net) return;
  if (net->is_loaded(rewardBasedVideo)) net->show(rewardBasedVideo);
  else debug_log("Reward based video ad is not ready yet");
}

// --- banner events ---------------------------------------------------------------------------

void AdMob::HandleAdLoaded() {
  debug_log("HandleAdLoaded event received");
  showbanner();
}

void AdMob::HandleAdFailedToLoad(const std::string& message) {
  debug_log("HandleFailedToReceiveAd event received with message: " + message);
  RequestBanner();
}

void AdMob::HandleAdOpened() { debug_log("HandleAdOpened event received"); }
void AdMob::HandleAdClosed() { debug_log("HandleAdClosed event received"); }
void AdMob::HandleAdLeftApplication() { debug_log("HandleAdLeftApplication event received"); }

// --- interstitial events ---------------------------------------------------------------------

void AdMob::HandleInterstitialLoaded() { debug_log("HandleInterstitialLoaded event received"); }

// Only logs. A later show_Interstitial finds the ad not loaded and starts the delayed request.
void AdMob::HandleInterstitialFailedToLoad(const std::string& message) {
  debug_log("HandleInterstitialFailedToLoad event received with message: " + message);
}

void AdMob::HandleInterstitialOpened() { debug_log("HandleInterstitialOpened event received"); }

void AdMob::HandleInterstitialClosed() {
  debug_log("HandleInterstitialClosed event received");
  // Prepares the next interstitial now, so it has time to load before the next show.
  RequestInterstitial();
}

void AdMob::HandleInterstitialLeftApplication() { debug_log("HandleInterstitialLeftApplication event received"); }

// --- rewarded-video events -------------------------------------------------------------------

void AdMob::HandleRewardBasedVideoLoaded() { debug_log("HandleRewardBasedVideoLoaded event received"); }

void AdMob::HandleRewardBasedVideoFailedToLoad(const std::string& message) {
  debug_log("HandleRewardBasedVideoFailedToLoad event received with message: " + message);
}

void AdMob::HandleRewardBasedVideoOpened() { debug_log("HandleRewardBasedVideoOpened event received"); }
void AdMob::HandleRewardBasedVideoStarted() { debug_log("HandleRewardBasedVideoStarted event received"); }

void AdMob::HandleRewardBasedVideoRewarded(double amount, const std::string& type) {
  // A stream prints a whole amount without decimals: 10 is logged as 10, where std::to_string
  // would give 10.000000.
  std::ostringstream amount_text;
  amount_text << amount;
  debug_log("HandleRewardBasedVideoRewarded event received for " + amount_text.str() + " " + type);
}

void AdMob::HandleRewardBasedVideoClosed() { debug_log("HandleRewardBasedVideoClosed event received"); }

void AdMob::HandleRewardBasedVideoLeftApplication() {
  debug_log("HandleRewardBasedVideoLeftApplication event received");
}

// --- sequences -------------------------------------------------------------------------------

Sequence AdMob::LoadInter() {
  // Waiting inside a sequence delays the request without holding up show_Interstitial.
  co_await wait(kRetryDelay);
  RequestInterstitial();
}

}  // namespace bb::game
