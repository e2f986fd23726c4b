#include "engine/anim/animation_clip.h"

#include <algorithm>

namespace bb {
namespace {

/// The segment holding `t`: the index of its first key and the eased fraction into it. Outside the
/// keys (`inside` false) the index is the first or the last key, whose value holds.
struct Segment {
  size_t index;
  float s;
  bool inside;
};

Segment find_segment(const std::vector<Keyframe>& keys, float t) {
  if (t <= keys.front().time) return {0, 0, false};
  if (t >= keys.back().time) return {keys.size() - 1, 0, false};
  auto it = std::upper_bound(keys.begin(), keys.end(), t,
                             [](float v, const Keyframe& k) { return v < k.time; });
  const size_t i = static_cast<size_t>(it - keys.begin()) - 1;
  const float span = keys[i + 1].time - keys[i].time;
  float s = span > 0 ? (t - keys[i].time) / span : 1.0f;
  if (keys[i].ease == Ease::InOut) s = s * s * (3 - 2 * s);
  return {i, s, true};
}

}  // namespace

float AnimationClip::length() const {
  float end = 0;
  for (const auto& track : tracks)
    if (!track.keys.empty()) end = std::max(end, track.keys.back().time);
  return end;
}

Vec3 sample_value(const std::vector<Keyframe>& keys, float t) {
  if (keys.empty()) return {};
  const Segment seg = find_segment(keys, t);
  if (!seg.inside) return keys[seg.index].value;
  return lerp(keys[seg.index].value, keys[seg.index + 1].value, seg.s);
}

Color sample_color(const std::vector<Keyframe>& keys, float t) {
  if (keys.empty()) return {};
  const Segment seg = find_segment(keys, t);
  if (!seg.inside) return keys[seg.index].color;
  return lerp(keys[seg.index].color, keys[seg.index + 1].color, seg.s);
}

}  // namespace bb
