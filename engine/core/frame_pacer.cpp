#include "engine/core/frame_pacer.h"

#include <algorithm>
#include <cmath>

namespace bb {

namespace {
// Sums of display intervals meet the rules' clock up to rounding: closer than this is the same time.
constexpr double kSameTime = 1e-9;
}  // namespace

FramePacer::Draw FramePacer::next(double display_dt) {
  if (!std::isfinite(display_dt) || display_dt < 0) display_dt = 0;
  picture_ += display_dt;
  Draw d;
  // The first draw always has a state of the rules to show; later ones need one once the picture
  // has passed the rules' newest state.
  if (!started_ || picture_ > rules_ + kSameTime) {
    const double behind = picture_ - rules_;
    // A frame of the rules is 1/60 s, or the whole gap when the display is slower than that (then
    // the picture shows the newest state).
    d.run_rules = true;
    d.rules_dt = behind <= kRulesFrame + kSameTime ? kRulesFrame : behind;
    rules_prev_ = rules_;
    rules_ += d.rules_dt;
    started_ = true;
  }
  const double span = rules_ - rules_prev_;
  const double f = span > 0 ? (picture_ - rules_prev_) / span : 1.0;
  d.fraction = static_cast<float>(std::clamp(f, 0.0, 1.0));
  return d;
}

}  // namespace bb
