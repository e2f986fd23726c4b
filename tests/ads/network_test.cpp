// The networks of our own: events come only from update(), loads answer as configured or after
// the desktop network's latency, a shown ad covers the game and takes its input, and the close
// control shows only after its delay.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ads/ad_system.h"
#include "engine/ads/desktop_network.h"
#include "engine/ads/null_network.h"
#include "engine/core/engine.h"
#include "engine/input/input.h"

namespace bb {
namespace {

// Records the events of one ad as words.
AdListener recorder(std::vector<std::string>& log) {
  AdListener l;
  l.loaded = [&log] { log.push_back("loaded"); };
  l.failed = [&log](const std::string& m) { log.push_back("failed:" + m); };
  l.opening = [&log] { log.push_back("opening"); };
  l.started = [&log] { log.push_back("started"); };
  l.rewarded = [&log](double a, const std::string& t) { log.push_back("rewarded:" + std::to_string(int(a)) + t); };
  l.closed = [&log] { log.push_back("closed"); };
  l.left_application = [&log] { log.push_back("left"); };
  return l;
}

TEST(AdNetwork, NullNetworkAnswersEachLoadAsToldAndOnlyFromUpdate) {
  struct Case {
    NullAdNetwork::Answer answer;
    AdState after;
    std::vector<std::string> events;
  } cases[] = {{NullAdNetwork::Answer::Loaded, AdState::Loaded, {"loaded"}},
               {NullAdNetwork::Answer::Failed, AdState::Failed, {"failed:No fill"}},
               {NullAdNetwork::Answer::Never, AdState::Loading, {}}};
  for (const Case& c : cases) {
    NullAdNetwork net;
    net.set_answer(c.answer);
    std::vector<std::string> log;
    const AdId ad = net.create_interstitial("unit");
    net.subscribe(ad, recorder(log));
    net.load(ad, AdRequest{});
    EXPECT_TRUE(log.empty());  // never inside the call that caused it
    EXPECT_EQ(net.state(ad), AdState::Loading);
    net.update(1.0 / 60);
    net.update(1.0 / 60);
    EXPECT_EQ(net.state(ad), c.after);
    EXPECT_EQ(log, c.events);
  }
}

TEST(AdNetwork, AShownInterstitialCoversUntilClosedAndIsSpent) {
  NullAdNetwork net;
  net.set_answer(NullAdNetwork::Answer::Loaded);
  std::vector<std::string> log;
  const AdId ad = net.create_interstitial("unit");
  net.subscribe(ad, recorder(log));
  net.show(ad);  // not loaded yet: nothing
  EXPECT_FALSE(net.covering());
  net.load(ad, AdRequest{});
  net.update(0.016);
  net.show(ad);
  EXPECT_TRUE(net.covering());
  EXPECT_EQ(net.state(ad), AdState::Shown);
  net.update(0.016);
  EXPECT_TRUE(net.close_shown());
  EXPECT_FALSE(net.close_shown());
  EXPECT_FALSE(net.covering());
  EXPECT_FALSE(net.is_loaded(ad));
  net.update(0.016);
  EXPECT_EQ(log, (std::vector<std::string>{"loaded", "opening", "closed"}));
}

TEST(AdNetwork, DestroyDropsPendingEventsAndUnknownHandlesAreIgnored) {
  NullAdNetwork net;
  net.set_answer(NullAdNetwork::Answer::Loaded);
  std::vector<std::string> log;
  const AdId ad = net.create_interstitial("unit");
  net.subscribe(ad, recorder(log));
  net.load(ad, AdRequest{});
  net.update(0.016);  // loaded: the event is delivered
  net.load(ad, AdRequest{});
  net.destroy(ad);
  net.update(0.016);
  EXPECT_EQ(log, std::vector<std::string>{"loaded"});
  // Stale and unknown handles do nothing.
  for (AdId stale : {ad, AdId{999}, kNoAd}) {
    net.load(stale, AdRequest{});
    net.show(stale);
    net.destroy(stale);
    EXPECT_FALSE(net.is_loaded(stale));
    EXPECT_EQ(net.state(stale), AdState::None);
  }
  EXPECT_EQ(net.newest(AdFormat::Interstitial), kNoAd);
}

TEST(AdNetwork, RewardedVideoIsSharedAndReportsItsRewardBeforeClosing) {
  NullAdNetwork net(7, "gems");
  net.set_answer(NullAdNetwork::Answer::Loaded);
  const AdId video = net.rewarded_video();
  EXPECT_EQ(net.rewarded_video(), video);
  std::vector<std::string> a, b;
  net.subscribe(video, recorder(a));
  net.subscribe(video, recorder(b));  // a second listener hears everything too
  net.load(video, AdRequest{}, "unit");
  net.update(0.016);
  net.show(video);
  net.close_shown();
  net.update(0.016);
  const std::vector<std::string> expected{"loaded", "opening", "started", "rewarded:7gems", "closed"};
  EXPECT_EQ(a, expected);
  EXPECT_EQ(b, expected);
}

AdConfig desktop_config(double latency, double failure_rate) {
  AdConfig c;
  c.interstitial_unit = "unit";
  c.latency = latency;
  c.failure_rate = failure_rate;
  c.close_delay = 2;
  return c;
}

// Loads `n` interstitials at once; returns how many failed and the longest load in frames.
std::pair<int, int> load_many(DesktopAdNetwork& net, int n) {
  std::vector<AdId> ads;
  for (int i = 0; i < n; ++i) {
    ads.push_back(net.create_interstitial("unit"));
    net.load(ads.back(), AdRequest{});
  }
  int frames = 0;
  auto pending = [&] {
    for (AdId a : ads)
      if (net.state(a) == AdState::Loading) return true;
    return false;
  };
  while (pending() && frames < 10'000) {
    net.update(0.01);
    ++frames;
  }
  int failed = 0;
  for (AdId a : ads) failed += net.state(a) == AdState::Failed;
  return {failed, frames};
}

TEST(DesktopAdNetwork, LoadsTakeTheLatencyAndFailAtTheRateFromTheirOwnSeed) {
  DesktopAdNetwork net(desktop_config(2, 0.25), 42);
  auto [failed, frames] = load_many(net, 400);
  EXPECT_NEAR(failed / 400.0, 0.25, 0.06);
  EXPECT_GE(frames, 250);  // the slowest load takes about 1.5 x 2 s
  EXPECT_LE(frames, 301);
  // No ad answers before half the latency.
  DesktopAdNetwork quick(desktop_config(2, 0), 42);
  const AdId ad = quick.create_interstitial("unit");
  quick.load(ad, AdRequest{});
  for (int i = 0; i < 99; ++i) quick.update(0.01);
  EXPECT_EQ(quick.state(ad), AdState::Loading);
  // The same seed repeats the same outcomes; no unit identifier always fails.
  DesktopAdNetwork again(desktop_config(2, 0.25), 42);
  EXPECT_EQ(load_many(again, 400).first, failed);
  DesktopAdNetwork unconfigured(desktop_config(0, 0), 1);
  const AdId none = unconfigured.create_interstitial("");
  unconfigured.load(none, AdRequest{});
  unconfigured.update(0.01);
  EXPECT_EQ(unconfigured.state(none), AdState::Failed);
}

TEST(DesktopAdNetwork, TheCloseControlWorksOnlyOnceItShows) {
  Engine engine;
  Input& input = engine.add_system(std::make_unique<Input>());
  auto owned = std::make_unique<DesktopAdNetwork>(desktop_config(0, 0), 3);
  DesktopAdNetwork& net = *owned;
  AdSystem& ads = engine.add_system(std::make_unique<AdSystem>(std::move(owned), desktop_config(0, 0)));
  std::vector<bool> covers;
  ads.set_cover_changed([&covers](bool c) { covers.push_back(c); });
  const AdId ad = net.create_interstitial("unit");
  net.load(ad, AdRequest{});
  engine.step_frame(1.0 / 60);
  net.show(ad);
  engine.step_frame(1.0 / 60);
  ASSERT_TRUE(net.covering());
  const ScreenRect close = DesktopAdNetwork::close_rect({1280, 720});
  const Vec2 at{close.x + close.w / 2, close.y + close.h / 2};
  auto click = [&] {
    input.queue_pointer(true, at);
    engine.step_frame(1.0 / 60);
    EXPECT_FALSE(input.pointer_went_down());  // the game never sees a press under the ad
    input.queue_pointer(false, at);
    engine.step_frame(1.0 / 60);
  };
  click();  // too early: the control is not there yet
  EXPECT_TRUE(net.covering());
  while (!net.can_close()) engine.step_frame(1.0 / 60);
  EXPECT_NEAR(engine.time().real_time, 2.0, 0.1);
  std::vector<OverlayItem> drawn;
  ads.build_overlay(drawn, {1280, 720});
  EXPECT_GT(drawn.size(), 4u);
  click();
  EXPECT_FALSE(net.covering());
  EXPECT_EQ(covers, (std::vector<bool>{true, false}));
  input.queue_pointer(true, at);  // with the ad gone, presses reach the game again
  engine.step_frame(1.0 / 60);
  EXPECT_TRUE(input.pointer_went_down());
}

}  // namespace
}  // namespace bb
