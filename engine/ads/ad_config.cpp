/*
 * Builds the ad settings in layers: the struct's own defaults, then the defaults file, then the
 * optional override. Each file is parsed into a copy of the values so far, and the copy replaces
 * them only when the whole file is good, so one bad line discards all of that file's settings.
 */
#include "engine/ads/ad_config.h"

#include <fstream>
#include <sstream>

namespace bb {

namespace {

// Strips '\r' too, because getline leaves it at the end of each line of a file with CRLF endings.
std::string trim(const std::string& s) {
  const auto b = s.find_first_not_of(" \t\r");
  if (b == std::string::npos) return {};
  const auto e = s.find_last_not_of(" \t\r");
  return s.substr(b, e - b + 1);
}

bool number_in(const std::string& v, double lo, double hi, double& out) {
  try {
    size_t used = 0;
    const double d = std::stod(v, &used);
    // stod stops at the first character it can't use, so "1.5s" is refused by its length: 3
    // characters used of 4. The negated range test also refuses NaN, which fails both comparisons.
    // Empty or non-numeric text throws and ends in the catch; out is untouched on every failure.
    if (used != v.size() || !(d >= lo && d <= hi)) return false;
    out = d;
    return true;
  } catch (...) {
    return false;
  }
}

std::optional<std::string> read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace

std::optional<AdConfig> parse_ad_config(const std::string& text, const AdConfig& base, std::string& error) {
  AdConfig c = base;
  std::istringstream in(text);
  std::string raw;
  for (int n = 1; std::getline(in, raw); ++n) {
    const std::string line = trim(raw);
    if (line.empty() || line[0] == '#') continue;
    // Only the first '=' splits the line, so a value may contain more of them. A '#' after the
    // value is part of the value.
    const auto eq = line.find('=');
    const std::string where = "line " + std::to_string(n) + ": ";
    if (eq == std::string::npos) {
      error = where + "expected KEY = VALUE";
      return std::nullopt;
    }
    const std::string key = trim(line.substr(0, eq)), value = trim(line.substr(eq + 1));
    auto number = [&](double lo, double hi, const char* range, double& out) {
      if (number_in(value, lo, hi, out)) return true;
      error = where + key + " needs a number from " + range + ", not \"" + value + "\"";
      return false;
    };
    if (key == "app_id") c.app_id = value;
    else if (key == "interstitial_unit") c.interstitial_unit = value;
    else if (key == "banner_unit") c.banner_unit = value;
    else if (key == "rewarded_video_unit") c.rewarded_video_unit = value;
    else if (key == "reward_type") c.reward_type = value;
    else if (key == "latency") { if (!number(0, 60, "0 to 60", c.latency)) return std::nullopt; }
    else if (key == "failure_rate") { if (!number(0, 1, "0 to 1", c.failure_rate)) return std::nullopt; }
    else if (key == "close_delay") { if (!number(0, 30, "0 to 30", c.close_delay)) return std::nullopt; }
    else if (key == "reward_amount") { if (!number(0, 1e9, "0 to 1000000000", c.reward_amount)) return std::nullopt; }
    else {
      error = where + "unknown key \"" + key + "\"";
      return std::nullopt;
    }
  }
  return c;
}

AdConfig load_ad_config(const std::string& defaults_path, const std::optional<std::string>& override_path,
                        std::string& message) {
  message.clear();
  AdConfig config;
  auto apply = [&](const std::string& path) {
    const auto text = read_file(path);
    std::string error;
    if (!text) error = "cannot be read";
    else if (auto parsed = parse_ad_config(*text, config, error)) {
      config = *parsed;
      return true;
    }
    message = "ads: configuration " + path + " " + (text ? "is malformed (" + error + ")" : error) +
              "; using the defaults";
    return false;
  };
  // The override is tried only once the defaults file has been applied; otherwise its own failure
  // message could replace the first one.
  if (apply(defaults_path) && override_path) apply(*override_path);
  return config;
}

}  // namespace bb
