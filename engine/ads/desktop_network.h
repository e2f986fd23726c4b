#pragma once
// The desktop stand-in for a real ad network. Loads take about `latency` real seconds and fail at
// `failure_rate`, both drawn from the network's own seeded generator (the game's draws stay
// untouched). A shown interstitial or video covers the screen with a house ad; its close control
// appears after `close_delay` real seconds. A shown banner is a strip at the top of the screen.

#include "engine/ads/ad_config.h"
#include "engine/ads/simulated_network.h"
#include "engine/core/random.h"
#include "engine/input/input.h"

namespace bb {

class DesktopAdNetwork final : public SimulatedNetwork {
 public:
  DesktopAdNetwork(const AdConfig& config, uint64_t seed);

  void handle_input(const Input& input, Vec2 screen) override;
  void draw(std::vector<OverlayItem>& out, Vec2 screen) const override;

  /// Where the close control and the call to action sit on a screen of this size (pixels).
  static ScreenRect close_rect(Vec2 screen);
  static ScreenRect action_rect(Vec2 screen);
  /// True once the close control shows.
  bool can_close() const;

 protected:
  Outcome decide_load(AdFormat format, const std::string& unit_id) override;

 private:
  double latency_, failure_rate_, close_delay_;
  Random random_;
};

}  // namespace bb
