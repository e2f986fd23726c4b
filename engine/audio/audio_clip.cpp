#include "engine/audio/audio_clip.h"

namespace bb {

float AudioClip::length() const {
  if (sample_rate <= 0 || (channels != 1 && channels != 2)) return 0.0f;
  return static_cast<float>(static_cast<double>(frames()) / sample_rate);
}

bool AudioClip::valid() const {
  return sample_rate > 0 && (channels == 1 || channels == 2) && frames() > 0;
}

}  // namespace bb
