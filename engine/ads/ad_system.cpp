/*
 * Reports a change of cover at two points in a frame, after the network's update and at frame end,
 * so an ad shown by game code in between is noticed in the same frame.
 */
#include "engine/ads/ad_system.h"

#include "engine/ads/null_network.h"
#include "engine/core/engine.h"
#include "engine/input/input.h"

namespace bb {

// A null network becomes a NullAdNetwork, so the other methods use network_ unchecked.
AdSystem::AdSystem(std::unique_ptr<AdNetwork> network, AdConfig config)
    : network_(network ? std::move(network) : std::make_unique<NullAdNetwork>()), config_(std::move(config)) {}

void AdSystem::input_phase(Engine& engine) {
  network_->update(engine.time().unscaled_delta);
  if (network_->covering()) {
    if (Input* input = engine.system<Input>()) {
      const Vec2 screen{static_cast<float>(engine.screen_width()), static_cast<float>(engine.screen_height())};
      network_->handle_input(*input, screen);
      input->swallow_frame();  // also the press that closed the ad
    }
  }
  note_cover();
}

void AdSystem::frame_end(Engine&) { note_cover(); }

void AdSystem::note_cover() {
  const bool now = network_->covering();
  if (now == covered_) return;
  covered_ = now;
  if (cover_changed_) cover_changed_(now);
}

}  // namespace bb
