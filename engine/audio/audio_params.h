#pragma once
#include <algorithm>
#include <cmath>

#include "engine/audio/audio_device.h"

// Shared by the devices: how a setting as stored turns into what is played.
namespace bb::audio_detail {

/// The gain actually played for a stored volume: 0..1, NaN -> 0.
inline float played_gain(float v) {
  if (!(v > 0.0f)) return 0.0f;
  return std::min(v, 1.0f);
}

/// The speed actually played for a stored pitch: 0 (frozen) .. kMaxPitch, NaN -> 0.
inline float played_pitch(float p) {
  if (!(p > 0.0f)) return 0.0f;
  return std::min(p, kMaxPitch);
}

/// A one-shot's played gain: the source's played gain times the scale (NaN or below 0 -> 0), at
/// most 1.
inline float one_shot_gain(float volume, float scale) {
  const float s = scale > 0.0f ? scale : 0.0f;
  return played_gain(played_gain(volume) * s);
}

}  // namespace bb::audio_detail
