#pragma once
// The state machine shared by the networks of our own (desktop and headless): ad objects, loads
// that complete after a delay or fail, shown ads, and the queue of events that update() delivers.
// A subclass decides how each load turns out and how a shown ad looks and closes.

#include <map>
#include <string>
#include <vector>

#include "engine/ads/ad_network.h"

namespace bb {

class SimulatedNetwork : public AdNetwork {
 public:
  /// How one load turns out: loaded or failed after `delay` real seconds, or never answered.
  struct Outcome {
    enum Kind { Loaded, Failed, Never } kind = Loaded;
    double delay = 0;
    std::string message;  ///< the failure text
  };

  /// The reward a watched video pays (the network's own setting).
  SimulatedNetwork(double reward_amount, std::string reward_type);

  void initialize(std::string_view app_id) override;
  void set_ios_app_pause_on_background(bool pause) override { pause_on_background_ = pause; }
  AdId create_interstitial(std::string_view unit_id) override;
  AdId create_banner(std::string_view unit_id, BannerSize size, BannerPosition position) override;
  AdId rewarded_video() override;
  void subscribe(AdId ad, AdListener listener) override;
  void load(AdId ad, const AdRequest& request, std::string_view unit_id = {}) override;
  bool is_loaded(AdId ad) const override;
  void show(AdId ad) override;
  void destroy(AdId ad) override;
  AdState state(AdId ad) const override;
  void update(double real_dt) override;
  bool covering() const override;
  bool close_shown() override;
  AdId newest(AdFormat format) const override;

  const std::string& app_id() const { return app_id_; }
  bool pause_on_background() const { return pause_on_background_; }
  /// Live ad objects (the shared rewarded video included once made).
  size_t ad_count() const { return ads_.size(); }
  /// A banner that is loaded and shown.
  bool banner_visible(AdId ad) const;

 protected:
  /// Decides the outcome of a load of `format` for `unit_id` (empty when none is configured).
  virtual Outcome decide_load(AdFormat format, const std::string& unit_id) = 0;
  /// The shown full-screen ad, or kNoAd; and real seconds since it was shown.
  AdId shown() const { return shown_; }
  double shown_for() const { return shown_for_; }
  AdFormat format_of(AdId ad) const;
  /// The player left the game through the shown ad (its call to action).
  void leave_application();

 private:
  enum class Event { Loaded, Failed, Opening, Started, Rewarded, Closed, LeftApplication };
  struct Ad {
    AdFormat format = AdFormat::Interstitial;
    std::string unit;
    AdState state = AdState::None;
    bool banner_shown = false;  // a banner asked to show (visible once loaded)
    double load_left = 0;       // real seconds until the load answers
    Outcome outcome;            // of the load under way
    std::vector<AdListener> listeners;
  };
  struct Pending {
    AdId ad;
    Event event;
    std::string message;
  };

  Ad* find(AdId ad);
  const Ad* find(AdId ad) const;
  AdId add(AdFormat format, std::string_view unit);
  void queue(AdId ad, Event event, std::string message = {});
  void deliver(const Pending& p);

  std::map<AdId, Ad> ads_;
  std::vector<Pending> events_;
  AdId next_id_ = 1;
  AdId video_ = kNoAd;
  AdId shown_ = kNoAd;
  double shown_for_ = 0;
  double reward_amount_;
  std::string reward_type_;
  std::string app_id_;
  bool pause_on_background_ = false;
};

}  // namespace bb
