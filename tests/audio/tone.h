#pragma once
// A constant-level clip of a given length, for the device and source tests.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "engine/audio/audio_clip.h"

namespace bb::test {

inline ClipPtr tone(const char* name, float seconds, int16_t level = 100) {
  auto c = std::make_shared<AudioClip>();
  c->name = name;
  c->samples.assign(static_cast<std::size_t>(seconds * static_cast<float>(c->sample_rate)), level);
  return c;
}

}  // namespace bb::test
