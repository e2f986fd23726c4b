#pragma once
// The ad SDK as the game expects it: one interface over a mobile SDK, the desktop stand-in and the
// headless network. Ads are handles; what happens to them comes back as events, which a network
// delivers from update() on the main loop, never from inside the call that caused them.
// docs/ads.md maps a mobile SDK's calls onto these.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/frame.h"

namespace bb {

class Input;

/// An ad object of a network; 0 is none. Handles of destroyed ads are never reused.
using AdId = uint32_t;
inline constexpr AdId kNoAd = 0;

enum class AdFormat { Interstitial, Banner, RewardedVideo };

/// What a network knows of one ad. Failed: the last load failed (a new load may follow).
enum class AdState { None, Loading, Loaded, Failed, Shown };
std::string_view ad_state_name(AdState state);

/// An ad request. The game builds it with no options.
struct AdRequest {};

enum class BannerSize { Standard };
enum class BannerPosition { Top, Bottom };

/// Handlers for the events of one ad object. Any may be empty. `failed` gets the network's
/// failure text; `rewarded` the reward amount and type.
struct AdListener {
  std::function<void()> loaded;
  std::function<void(const std::string& message)> failed;
  std::function<void()> opening;
  std::function<void()> started;  ///< rewarded video only
  std::function<void(double amount, const std::string& type)> rewarded;  ///< rewarded video only
  std::function<void()> closed;
  std::function<void()> left_application;
};

class AdNetwork {
 public:
  virtual ~AdNetwork() = default;

  // --- set-up ---
  virtual void initialize(std::string_view app_id) = 0;
  /// iOS: whether the app pauses while an ad is shown. Other platforms keep the value only.
  virtual void set_ios_app_pause_on_background(bool pause) = 0;

  // --- ad objects ---
  virtual AdId create_interstitial(std::string_view unit_id) = 0;
  virtual AdId create_banner(std::string_view unit_id, BannerSize size, BannerPosition position) = 0;
  /// The one shared rewarded-video object (the same handle every call).
  virtual AdId rewarded_video() = 0;
  /// Adds a listener to the ad (several may listen; each hears every later event). Unknown: ignored.
  virtual void subscribe(AdId ad, AdListener listener) = 0;
  /// Starts loading. A rewarded video names its unit here; the others were created for theirs.
  /// An ad that is already loaded stays loaded; a shown one ignores it.
  virtual void load(AdId ad, const AdRequest& request, std::string_view unit_id = {}) = 0;
  virtual bool is_loaded(AdId ad) const = 0;
  /// Shows a loaded ad (a banner: shows it once loaded). Anything else does nothing.
  virtual void show(AdId ad) = 0;
  /// Removes an ad; its pending events are dropped. Unknown or none: ignored.
  virtual void destroy(AdId ad) = 0;
  virtual AdState state(AdId ad) const = 0;

  // --- the main loop ---
  /// Advances loads by `real_dt` real seconds and delivers due events to the listeners.
  virtual void update(double real_dt) = 0;
  /// True while a full-screen ad covers the game: the game gets no input meanwhile.
  virtual bool covering() const = 0;
  /// While covering: the network reads the pointer for its own controls (the close control).
  virtual void handle_input(const Input& /*input*/, Vec2 /*screen*/) {}
  /// Adds what the network shows on screen (a shown ad, a banner) on top of the game.
  virtual void draw(std::vector<OverlayItem>& /*out*/, Vec2 /*screen*/) const {}
  /// Closes a shown full-screen ad as its close control would. False when none is shown.
  virtual bool close_shown() = 0;

  /// The newest live ad of a format (for diagnostics), or kNoAd.
  virtual AdId newest(AdFormat format) const = 0;
};

}  // namespace bb
