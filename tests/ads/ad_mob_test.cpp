// The ad wrapper in the real scene with the headless network: the interstitial cycle at crashes
// and finishes, the banner's retry, the rewarded video that grants nothing, the duplicate of a
// reloaded scene, and no press reaching the game under a shown ad.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/ads/ad_system.h"
#include "engine/ads/null_network.h"
#include "engine/audio/audio_system.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/physics/components.h"
#include "game/ads/ad_mob.h"
#include "game/player/player_movement.h"
#include "game/player/ufo_animate.h"
#include "game/run/settings_keys.h"
#include "tests/game_track/track_fixture.h"

namespace bb::test {
namespace {

using Answer = NullAdNetwork::Answer;

NullAdNetwork& network(Track& t) { return dynamic_cast<NullAdNetwork&>(t.engine().system<AdSystem>()->network()); }
game::AdMob& admob() { return *game::AdMob::o; }
int count(const LogCapture& log, const std::string& line) {
  return static_cast<int>(std::count(log.lines().begin(), log.lines().end(), line));
}

// A run under way, the wrapper's interstitial requested again once the network answers `answer`.
void run_with(Track& t, Answer answer) {
  network(t).set_answer(answer);
  ASSERT_NE(game::AdMob::o, nullptr);
  admob().RequestInterstitial();
  t.start_endless(false);
  t.seconds(0.5);
}

TEST(AdMob, ACrashWhileLoadingShowsNothingAndRequestsAFreshAdASecondLater) {
  Track t;
  LogCapture log;
  run_with(t, Answer::Never);
  ASSERT_NE(game::AdMob::o, nullptr);
  const AdId loading = admob().interstitial;
  EXPECT_EQ(network(t).state(loading), AdState::Loading);
  t.movement()->GameOver();
  EXPECT_FALSE(network(t).covering());
  EXPECT_EQ(count(log, "Interstitial is not ready yet"), 1);
  t.seconds(0.9);
  EXPECT_EQ(admob().interstitial, loading);
  t.seconds(0.2);
  EXPECT_NE(admob().interstitial, loading);
  EXPECT_EQ(network(t).state(loading), AdState::None);  // destroyed
  EXPECT_EQ(network(t).state(admob().interstitial), AdState::Loading);
  EXPECT_EQ(t.engine().error_count(), 0);
}

TEST(AdMob, ALoadedAdShowsAtACrashTakesThePressesAndItsCloseRequestsTheNext) {
  Track t;
  LogCapture log;
  run_with(t, Answer::Loaded);
  auto* audio = t.engine().system<AudioSystem>();
  EXPECT_EQ(count(log, "HandleInterstitialLoaded event received"), 1);
  t.movement()->GameOver();
  t.frames(1);
  ASSERT_TRUE(network(t).covering());
  EXPECT_EQ(count(log, "HandleInterstitialOpened event received"), 1);
  EXPECT_FLOAT_EQ(audio->device().master_gain(), 0.25f);  // ducked under the ad
  // Neither Space nor the retry button restarts under the ad.
  t.seconds(1);
  ASSERT_EQ(t.setting(game::keys::GameOverSpace), 1);
  t.tap_key("space");
  t.frames(1);
  EXPECT_EQ(t.setting(game::keys::Restart), 0);

  const AdId shown = admob().interstitial;
  ASSERT_TRUE(network(t).close_shown());
  t.frames(1);
  EXPECT_EQ(count(log, "HandleInterstitialClosed event received"), 1);
  EXPECT_NE(admob().interstitial, shown);  // requested at once
  EXPECT_FLOAT_EQ(audio->device().master_gain(), 1.0f);
  t.tap_key("space");
  t.frames(1);
  EXPECT_EQ(t.setting(game::keys::Restart), 1);

  // The next crash shows the ad loaded meanwhile, from the instance kept across the reload.
  t.seconds(0.5);
  ASSERT_NE(t.movement(), nullptr);
  t.movement()->GameOver();
  t.frames(1);
  EXPECT_TRUE(network(t).covering());
  EXPECT_EQ(count(log, "HandleInterstitialOpened event received"), 2);
  EXPECT_EQ(t.engine().error_count(), 0);
}

TEST(AdMob, TheFinishLineShowsTheAdAndAFailedLoadIsNotRetriedByItself) {
  Track t;
  LogCapture log;
  run_with(t, Answer::Failed);
  EXPECT_EQ(count(log, "HandleInterstitialFailedToLoad event received with message: No fill"), 1);
  const AdId failed = admob().interstitial;
  t.seconds(3);
  EXPECT_EQ(admob().interstitial, failed);
  network(t).set_answer(Answer::Loaded);
  admob().RequestInterstitial();
  t.frames(2);
  t.store().set_int(game::keys::LvlSelected, 3);
  Object* finish = t.find_any("FinishLine");
  finish->set_active(true);
  finish->set_position(t.player()->position());
  t.run_until([&] { return network(t).covering(); }, 1);
  EXPECT_TRUE(network(t).covering());
  EXPECT_EQ(t.setting(game::keys::GameOver), 1);
}

TEST(AdMob, TheRewardedVideoShowsOnlyWhenAlreadyLoadedAndGrantsNothing) {
  Track t;
  LogCapture log;
  run_with(t, Answer::Loaded);
  const int diamonds = t.setting(game::keys::Diamonds), score = t.setting(game::keys::Score),
            life = t.setting(game::keys::Life);
  admob().RequestRewardBasedVideo();  // nothing loaded yet
  EXPECT_EQ(count(log, "Reward based video ad is not ready yet"), 1);
  EXPECT_FALSE(network(t).covering());
  t.frames(1);
  EXPECT_EQ(count(log, "HandleRewardBasedVideoLoaded event received"), 1);
  admob().RequestRewardBasedVideo();  // loads again, but shows the one loaded before
  EXPECT_TRUE(network(t).covering());
  network(t).close_shown();
  t.frames(1);
  EXPECT_EQ(count(log, "HandleRewardBasedVideoRewarded event received for 10 coins"), 1);
  EXPECT_EQ(count(log, "HandleRewardBasedVideoClosed event received"), 1);
  EXPECT_EQ(t.setting(game::keys::Diamonds), diamonds);
  EXPECT_EQ(t.setting(game::keys::Score), score);
  EXPECT_EQ(t.setting(game::keys::Life), life);
}

TEST(AdMob, ABannerFailureIsRetriedAtOnceAndALoadedBannerShows) {
  Track t;
  LogCapture log;
  run_with(t, Answer::Failed);
  admob().showbanner();  // no banner yet: nothing
  admob().RequestBanner();
  const AdId first = admob().bannerView;
  t.frames(1);
  EXPECT_EQ(count(log, "HandleFailedToReceiveAd event received with message: No fill"), 1);
  EXPECT_NE(admob().bannerView, first);
  EXPECT_EQ(network(t).state(first), AdState::None);
  EXPECT_EQ(network(t).state(admob().bannerView), AdState::Loading);
  network(t).set_answer(Answer::Loaded);
  t.frames(3);  // the retry under way still fails; its own retry loads
  EXPECT_EQ(count(log, "HandleAdLoaded event received"), 1);
  EXPECT_TRUE(network(t).banner_visible(admob().bannerView));
  EXPECT_FALSE(network(t).covering());  // a banner covers nothing
}

TEST(AdMob, TheDuplicateOfAReloadedSceneRemovesItselfAndAddsItsVideoHandlers) {
  Track t;
  network(t).set_answer(Answer::Loaded);
  game::AdMob* first = game::AdMob::o;
  ASSERT_NE(first, nullptr);
  t.driver().load("main");  // the scene's own AdMob object comes again
  t.frames(1);
  EXPECT_EQ(game::AdMob::o, first);
  int wrappers = 0;
  for (Object* o : t.scene().objects()) wrappers += o && o->get<game::AdMob>() != nullptr;
  EXPECT_EQ(wrappers, 1);
  LogCapture log;
  first->RequestRewardBasedVideo();
  t.frames(1);
  // The shared video keeps the handlers of the first instance and of the reload's duplicate: each
  // event is logged once per subscription.
  EXPECT_EQ(count(log, "HandleRewardBasedVideoLoaded event received"), 2);
  EXPECT_EQ(network(t).ad_count(), 2u);  // the kept interstitial and the video; the duplicate's went
}

TEST(AdMob, TheRingEndingRequestsNoAd) {
  Track t;
  LogCapture log;
  run_with(t, Answer::Loaded);
  Object* ring = t.place("Circle3D", {6, 3.5f, 2}, {0, 335, 0});
  const ObjectId id = ring->id();
  t.run_until([&] { return t.scene().get(id) == nullptr; }, 3);
  t.frames(2);
  EXPECT_EQ(t.setting(game::keys::GameOver), 1);
  EXPECT_FALSE(network(t).covering());
  EXPECT_EQ(count(log, "Interstitial is not ready yet"), 0);
}

// The saucer's finish, by either of its handlers, ends the run with the loaded ad still waiting
// for the next crash: nothing shown, nothing requested, no wrapper line.
TEST(AdMob, TheUfoFinishRequestsNoAd) {
  for (const bool by_trigger : {true, false}) {
    SCOPED_TRACE(by_trigger ? "trigger" : "collision");
    Track t;
    LogCapture log;
    run_with(t, Answer::Loaded);
    const AdId loaded = admob().interstitial;
    ASSERT_EQ(network(t).state(loaded), AdState::Loaded);
    Object* ufo = t.find_any("UFO Plane");
    ufo->set_active(true);
    t.frames(1);
    Contact finish;
    finish.other = t.find_any("FinishLine");
    if (by_trigger) ufo->get<game::UfoAnimate>()->on_trigger(finish);
    else ufo->get<game::UfoAnimate>()->on_contact(finish);
    t.seconds(1.5);
    EXPECT_EQ(t.setting(game::keys::GameOver), 1);
    EXPECT_TRUE(t.find_any("Retry Panel")->active());
    EXPECT_FALSE(network(t).covering());
    EXPECT_EQ(admob().interstitial, loaded);
    EXPECT_EQ(network(t).state(loaded), AdState::Loaded);
    for (const std::string& line : log.lines()) {
      EXPECT_NE(line.rfind("ADMOB", 0), 0u) << line;
      EXPECT_NE(line, "Interstitial is not ready yet");
    }
  }
}

}  // namespace
}  // namespace bb::test
