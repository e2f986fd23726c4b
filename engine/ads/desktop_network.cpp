/*
 * Plays the part of an ad service on a desktop: it decides how each load ends, draws the banner
 * and the full-screen card, and turns pointer presses into closing the ad or leaving through it.
 * The base class keeps the ad states and the time since showing; this code reads them and reports
 * back through close_shown() and leave_application(). Drawing and hit testing share their
 * rectangles, so both need the same screen size. Positions count y upward from the bottom edge.
 */
#include "engine/ads/desktop_network.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/input/input.h"

namespace bb {

namespace {

constexpr Color kBackdrop{0.02f, 0.01f, 0.05f, 0.97f};
constexpr Color kCard{0.06f, 0.03f, 0.14f, 1};
constexpr Color kCyan{0.1f, 0.95f, 1.0f, 1};
constexpr Color kMagenta{1.0f, 0.2f, 0.85f, 1};
constexpr Color kGold{1.0f, 0.84f, 0.3f, 1};
constexpr Color kDim{0.7f, 0.65f, 0.85f, 1};

// Pixels per 1280x720 reference pixel on this screen.
float unit(Vec2 screen) { return std::min(screen.x / 1280.0f, screen.y / 720.0f); }

OverlayRect rect(Vec2 pos, Vec2 size, Color fill, float radius = 0, float outline = 0, Color line = {},
                 float glow = 0) {
  OverlayRect r;
  r.position = pos;
  r.size = size;
  r.color = fill;
  r.corner_radius = radius;
  r.outline_width = outline;
  r.outline_color = line;
  r.glow = glow;
  r.glow_color = {line.r, line.g, line.b, 0.45f};
  return r;
}

OverlayText text(std::string s, float size, Color c, Vec2 pos, Vec2 box, bool bold = true) {
  OverlayText t;
  t.text = std::move(s);
  t.size_px = size;
  t.color = c;
  t.align = TextAlign::Center;
  t.position = pos;
  t.box = box;
  t.bold = bold;
  return t;
}

}  // namespace

// The XOR gives this generator another seed than one made from the plain `seed`, so the two do not
// draw in step.
DesktopAdNetwork::DesktopAdNetwork(const AdConfig& config, uint64_t seed)
    : SimulatedNetwork(config.reward_amount, config.reward_type),
      latency_(config.latency),
      failure_rate_(config.failure_rate),
      close_delay_(config.close_delay),
      random_(seed ^ 0xad5eed5ull) {}

// The delay spreads by half to either side of the latency: a latency of 2 gives 1 to 3 seconds.
SimulatedNetwork::Outcome DesktopAdNetwork::decide_load(AdFormat, const std::string& unit_id) {
  // Both draws are made on every load, so one load's outcome never shifts the next one's.
  const double delay = latency_ * static_cast<double>(random_.float_inclusive(0.5f, 1.5f));
  const bool fails = random_.float_inclusive(0, 1) < static_cast<float>(failure_rate_);
  if (unit_id.empty()) return {Outcome::Failed, delay, "No ad unit identifier configured"};
  if (fails) return {Outcome::Failed, delay, "No fill"};
  return {Outcome::Loaded, delay, {}};
}

bool DesktopAdNetwork::can_close() const { return shown() != kNoAd && shown_for() >= close_delay_; }

// The top right corner: at 1280x720 the unit is 1, which gives a 64 pixel square at (1188, 628).
ScreenRect DesktopAdNetwork::close_rect(Vec2 screen) {
  const float u = unit(screen), size = 64 * u, margin = 28 * u;
  return {screen.x - margin - size, screen.y - margin - size, size, size};
}

// At 1280x720 this spans x 490 to 790 and y 190 to 260, inside the card, whose lower edge is at y
// 130.
ScreenRect DesktopAdNetwork::action_rect(Vec2 screen) {
  const float u = unit(screen);
  const Vec2 size{300 * u, 70 * u};
  return {screen.x / 2 - size.x / 2, screen.y / 2 - 170 * u, size.x, size.y};
}

void DesktopAdNetwork::handle_input(const Input& input, Vec2 screen) {
  if (shown() == kNoAd || !input.pointer_went_down()) return;
  const Vec2 p = input.pointer_position();
  // Until the delay has passed, a press on the close corner does nothing, because the action
  // button lies elsewhere.
  if (can_close() && close_rect(screen).contains(p)) close_shown();
  else if (action_rect(screen).contains(p)) leave_application();
}

void DesktopAdNetwork::draw(std::vector<OverlayItem>& out, Vec2 screen) const {
  const float u = unit(screen);
  const AdId banner = newest(AdFormat::Banner);
  // Goes into the list before the full-screen ad, whose backdrop is meant to lie over it.
  if (banner_visible(banner)) {
    const Vec2 size{640 * u, 72 * u}, pos{screen.x / 2 - size.x / 2, screen.y - size.y};
    out.emplace_back(rect(pos, size, kCard, 0, 2 * u, kMagenta, 6 * u));
    out.emplace_back(text("BLOCKBEAT  -  NEW SKINS IN THE SHOP", 24 * u, kGold, pos, size));
  }
  if (shown() == kNoAd) return;

  const bool video = format_of(shown()) == AdFormat::RewardedVideo;
  out.emplace_back(rect({0, 0}, screen, kBackdrop));
  const Vec2 card{760 * u, 460 * u}, at{screen.x / 2 - card.x / 2, screen.y / 2 - card.y / 2};
  out.emplace_back(rect(at, card, kCard, 28 * u, 3 * u, kCyan, 22 * u));
  out.emplace_back(text("AD", 18 * u, kDim, {at.x + 20 * u, at.y + card.y - 44 * u}, {50 * u, 30 * u}));
  out.emplace_back(text("BLOCKBEAT", 84 * u, kCyan, {at.x, at.y + card.y - 170 * u}, {card.x, 110 * u}));
  out.emplace_back(text(video ? "WATCH TO THE END FOR A REWARD" : "SIXTEEN LEVELS.  SEVEN SKINS.  ONE BEAT.",
                        26 * u, kMagenta, {at.x, at.y + card.y - 250 * u}, {card.x, 50 * u}));
  const ScreenRect a = action_rect(screen);
  out.emplace_back(rect({a.x, a.y}, {a.w, a.h}, kCard, a.h / 2, 3 * u, kGold, 12 * u));
  out.emplace_back(text("PLAY NOW", 30 * u, kGold, {a.x, a.y}, {a.w, a.h}));

  const ScreenRect c = close_rect(screen);
  if (can_close()) {
    out.emplace_back(rect({c.x, c.y}, {c.w, c.h}, kCard, c.w / 2, 3 * u, kCyan, 10 * u));
    out.emplace_back(text("X", 34 * u, kCyan, {c.x, c.y}, {c.w, c.h}));
  } else {
    // Rounding up keeps a number until its whole second is gone: a delay of 5 with 3.2 seconds
    // shown gives ceil(1.8) = 2.
    const int left = static_cast<int>(std::ceil(close_delay_ - shown_for()));
    const Vec2 box{200 * u, c.h};
    out.emplace_back(text("Close in " + std::to_string(std::max(left, 1)), 22 * u, kDim,
                          {c.x + c.w - box.x, c.y}, box, false));
  }
}

}  // namespace bb
