#pragma once
// The ad configuration: the network's identifiers for the app and its three ad units, and how the
// desktop network behaves. Read from a `key = value` file (docs/ads.md lists the keys); the
// shipped defaults file holds the ad network's public test identifiers.

#include <optional>
#include <string>

namespace bb {

struct AdConfig {
  std::string app_id;
  std::string interstitial_unit;
  std::string banner_unit;
  std::string rewarded_video_unit;
  double latency = 1.5;        ///< desktop network: mean real seconds a load takes (0 to 60)
  double failure_rate = 0.1;   ///< desktop network: share of loads that fail (0 to 1)
  double close_delay = 2.5;    ///< desktop network: real seconds before the close control shows (0 to 30)
  double reward_amount = 10;   ///< what a watched video reports it pays (the game grants nothing)
  std::string reward_type = "coins";
};

/// Parses `text` over `base` (keys not in the text keep base's values). On a malformed line
/// returns nothing and sets `error` to "line N: WHAT".
std::optional<AdConfig> parse_ad_config(const std::string& text, const AdConfig& base, std::string& error);

/// The configuration for this run: the defaults file, then `override_path` over it when given.
/// A file that cannot be read or is malformed leaves the values before it and sets `message` to
/// one clear line naming the file and the fault; otherwise `message` is empty.
AdConfig load_ad_config(const std::string& defaults_path, const std::optional<std::string>& override_path,
                        std::string& message);

}  // namespace bb
