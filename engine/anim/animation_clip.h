#pragma once
// Animation clips: short keyframed tweens of an object's (or a child's) position, rotation,
// scale or colour.

#include <string>
#include <vector>

#include "engine/core/math.h"

namespace bb {

enum class AnimProperty {
  /// Local position; on an interface object (one with a RectTransform), its anchored position (x, y).
  Position,
  /// Local rotation as Euler degrees; keys are interpolated as angles, so 0 to 360 turns once.
  Rotation,
  /// Local scale.
  Scale,
  /// The colour of the object's first colour-bearing component (see color_targets.h).
  Color,
};

enum class Ease {
  Linear,
  /// Slow at both ends (smoothstep).
  InOut,
};

/// One key of a track. Position, Rotation and Scale tracks read `value`, Color tracks `color`.
struct Keyframe {
  /// Seconds from the start of the clip.
  float time = 0;
  Vec3 value{};
  Color color{};
  /// How the track moves from this key to the next.
  Ease ease = Ease::Linear;
};

/// One animated property. Before the first key the track holds the first value, after the last
/// key the last value.
struct AnimationTrack {
  AnimProperty property = AnimProperty::Position;
  /// The animated object: "" for the animator's own object, "Panel/Title" for its child "Panel",
  /// then that one's child "Title" (children active or not). A path that leads nowhere animates
  /// nothing.
  std::string path;
  /// Kept in time order (the animator sorts them when the clip is added).
  std::vector<Keyframe> keys;
};

struct AnimationClip {
  std::vector<AnimationTrack> tracks;
  /// Runs on real frame time, so it moves at time scale 0 too (menus shown during a pause).
  bool unscaled_time = false;
  /// Starts over at its end instead of stopping.
  bool loop = false;

  /// The time of the last key over all tracks (0 for an empty clip).
  float length() const;
};

/// The value of a Position, Rotation or Scale track at time `t`; zero for a track without keys.
Vec3 sample_value(const std::vector<Keyframe>& keys, float t);
/// The colour of a Color track at time `t`; white for a track without keys.
Color sample_color(const std::vector<Keyframe>& keys, float t);

}  // namespace bb
