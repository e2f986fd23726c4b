/*
 * Runs ads through their states without a real service. load() asks the subclass for an outcome,
 * update() counts its delay down and settles the state, and show() and close_shown() move a
 * full-screen ad in and out of the single `shown_` slot. None of these calls a listener directly:
 * they queue events, and update() delivers them after it has advanced the loads, so nothing is
 * heard unless update() keeps being called.
 */
#include "engine/ads/simulated_network.h"

#include <utility>

namespace bb {

std::string_view ad_state_name(AdState state) {
  switch (state) {
    case AdState::None: return "none";
    case AdState::Loading: return "loading";
    case AdState::Loaded: return "loaded";
    case AdState::Failed: return "failed";
    case AdState::Shown: return "shown";
  }
  return "none";
}

SimulatedNetwork::SimulatedNetwork(double reward_amount, std::string reward_type)
    : reward_amount_(reward_amount), reward_type_(std::move(reward_type)) {}

void SimulatedNetwork::initialize(std::string_view app_id) { app_id_ = std::string(app_id); }

SimulatedNetwork::Ad* SimulatedNetwork::find(AdId ad) {
  auto it = ads_.find(ad);
  return it == ads_.end() ? nullptr : &it->second;
}

const SimulatedNetwork::Ad* SimulatedNetwork::find(AdId ad) const {
  auto it = ads_.find(ad);
  return it == ads_.end() ? nullptr : &it->second;
}

// Ids only grow and are not reused, so an old id cannot reach a newer ad, and the map's key order
// is the order of creation, which newest() relies on.
AdId SimulatedNetwork::add(AdFormat format, std::string_view unit) {
  const AdId id = next_id_++;
  Ad& a = ads_[id];
  a.format = format;
  a.unit = std::string(unit);
  return id;
}

AdId SimulatedNetwork::create_interstitial(std::string_view unit_id) { return add(AdFormat::Interstitial, unit_id); }

AdId SimulatedNetwork::create_banner(std::string_view unit_id, BannerSize, BannerPosition) {
  return add(AdFormat::Banner, unit_id);
}

// One video object is shared by all callers. After destroy() the next call makes another, with a
// new id and no listeners.
AdId SimulatedNetwork::rewarded_video() {
  if (!find(video_)) video_ = add(AdFormat::RewardedVideo, {});
  return video_;
}

void SimulatedNetwork::subscribe(AdId ad, AdListener listener) {
  if (Ad* a = find(ad)) a->listeners.push_back(std::move(listener));
}

// A call during a load replaces its outcome and starts the delay again; after a failure it is a
// retry. A unit given here stays with the ad for later loads.
void SimulatedNetwork::load(AdId ad, const AdRequest&, std::string_view unit_id) {
  Ad* a = find(ad);
  // A loaded ad stays loaded (a new request does not throw it away); a shown one is busy.
  if (!a || a->state == AdState::Shown || a->state == AdState::Loaded) return;
  if (!unit_id.empty()) a->unit = std::string(unit_id);
  a->outcome = decide_load(a->format, a->unit);
  a->load_left = a->outcome.delay;
  a->state = AdState::Loading;
}

bool SimulatedNetwork::is_loaded(AdId ad) const {
  const Ad* a = find(ad);
  return a && a->state == AdState::Loaded;
}

// A banner only notes the wish to be seen, so show() may come before its load ends. A full-screen
// ad must already be loaded, and is ignored while another one is up.
void SimulatedNetwork::show(AdId ad) {
  Ad* a = find(ad);
  if (!a) return;
  if (a->format == AdFormat::Banner) {
    a->banner_shown = true;
    return;
  }
  if (a->state != AdState::Loaded || shown_ != kNoAd) return;
  a->state = AdState::Shown;
  shown_ = ad;
  shown_for_ = 0;
  queue(ad, Event::Opening);
  if (a->format == AdFormat::RewardedVideo) queue(ad, Event::Started);
}

void SimulatedNetwork::destroy(AdId ad) {
  if (!find(ad)) return;
  ads_.erase(ad);
  if (shown_ == ad) shown_ = kNoAd;
  if (video_ == ad) video_ = kNoAd;
  // Queued events go too; those already taken out for delivery are dropped by deliver(), which no
  // longer finds the ad.
  std::erase_if(events_, [ad](const Pending& p) { return p.ad == ad; });
}

AdState SimulatedNetwork::state(AdId ad) const {
  const Ad* a = find(ad);
  return a ? a->state : AdState::None;
}

bool SimulatedNetwork::banner_visible(AdId ad) const {
  const Ad* a = find(ad);
  return a && a->format == AdFormat::Banner && a->banner_shown && a->state == AdState::Loaded;
}

AdFormat SimulatedNetwork::format_of(AdId ad) const {
  const Ad* a = find(ad);
  return a ? a->format : AdFormat::Interstitial;
}

bool SimulatedNetwork::covering() const { return shown_ != kNoAd; }

bool SimulatedNetwork::close_shown() {
  Ad* a = find(shown_);
  if (!a) return false;
  // A shown ad is spent: it needs a new load before it can show again.
  a->state = AdState::None;
  // The reward is queued ahead of the closing, so a listener knows of it by the time it hears
  // Closed. Both need `shown_` before it is cleared.
  if (a->format == AdFormat::RewardedVideo) queue(shown_, Event::Rewarded);
  queue(shown_, Event::Closed);
  shown_ = kNoAd;
  return true;
}

void SimulatedNetwork::leave_application() {
  if (find(shown_)) queue(shown_, Event::LeftApplication);
}

AdId SimulatedNetwork::newest(AdFormat format) const {
  for (auto it = ads_.rbegin(); it != ads_.rend(); ++it)
    if (it->second.format == format) return it->first;
  return kNoAd;
}

void SimulatedNetwork::queue(AdId ad, Event event, std::string message) {
  events_.push_back(Pending{ad, event, std::move(message)});
}

void SimulatedNetwork::update(double real_dt) {
  if (shown_ != kNoAd) shown_for_ += real_dt;
  for (auto& [id, a] : ads_) {
    if (a.state != AdState::Loading || a.outcome.kind == Outcome::Never) continue;
    // With a delay of 0.5 and steps of 0.2 the load answers on the third update; a delay of 0
    // answers on the first.
    a.load_left -= real_dt;
    if (a.load_left > 0) continue;
    if (a.outcome.kind == Outcome::Loaded) {
      a.state = AdState::Loaded;
      queue(id, Event::Loaded);
    } else {
      a.state = AdState::Failed;
      queue(id, Event::Failed, a.outcome.message);
    }
  }
  // Listeners may create, load, show or destroy ads: events they cause wait for the next update.
  std::vector<Pending> due;
  // Taking the whole queue first keeps the loop valid while listeners add to `events_`.
  due.swap(events_);
  for (const Pending& p : due) deliver(p);
}

void SimulatedNetwork::deliver(const Pending& p) {
  const Ad* a = find(p.ad);
  if (!a) return;  // destroyed by an earlier listener
  // A copy, because a listener may subscribe another or destroy this ad, either of which would
  // upset a loop over the ad's own list.
  const std::vector<AdListener> listeners = a->listeners;
  for (const AdListener& l : listeners) {
    switch (p.event) {
      case Event::Loaded: if (l.loaded) l.loaded(); break;
      case Event::Failed: if (l.failed) l.failed(p.message); break;
      case Event::Opening: if (l.opening) l.opening(); break;
      case Event::Started: if (l.started) l.started(); break;
      case Event::Rewarded: if (l.rewarded) l.rewarded(reward_amount_, reward_type_); break;
      case Event::Closed: if (l.closed) l.closed(); break;
      case Event::LeftApplication: if (l.left_application) l.left_application(); break;
    }
  }
}

}  // namespace bb
