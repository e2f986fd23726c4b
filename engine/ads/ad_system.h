#pragma once
// The ad system: owns the run's ad network and configuration and drives the network on the main
// loop. In the input phase (after Input's) it advances the network, which delivers its events
// there; while a full-screen ad covers the game it hands the pointer to the ad and swallows the
// frame's input, so no press under the ad reaches the game.

#include <functional>
#include <memory>
#include <vector>

#include "engine/ads/ad_config.h"
#include "engine/ads/ad_network.h"
#include "engine/core/system.h"

namespace bb {

class AdSystem final : public System {
 public:
  AdSystem(std::unique_ptr<AdNetwork> network, AdConfig config);

  AdNetwork& network() { return *network_; }
  const AdNetwork& network() const { return *network_; }
  const AdConfig& config() const { return config_; }

  /// Called with true when a full-screen ad starts to cover the game and false when it is gone
  /// (the program ducks the music meanwhile).
  void set_cover_changed(std::function<void(bool covered)> hook) { cover_changed_ = std::move(hook); }

  /// Adds what the network shows, for the render system's overlay (on top of the interface).
  void build_overlay(std::vector<OverlayItem>& out, Vec2 screen) const { network_->draw(out, screen); }

  void input_phase(Engine& engine) override;
  void frame_end(Engine& engine) override;

 private:
  void note_cover();

  std::unique_ptr<AdNetwork> network_;
  AdConfig config_;
  std::function<void(bool)> cover_changed_;
  bool covered_ = false;
};

}  // namespace bb
