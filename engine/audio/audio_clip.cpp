/*
 * Measures clips and copies out their frames, from memory when samples are held and otherwise
 * through the reader.
 */
#include "engine/audio/audio_clip.h"

#include <algorithm>
#include <cstring>

namespace bb {

float AudioClip::length() const {
  if (sample_rate <= 0 || (channels != 1 && channels != 2)) return 0.0f;
  return static_cast<float>(static_cast<double>(frames()) / sample_rate);
}

bool AudioClip::valid() const {
  return sample_rate > 0 && (channels == 1 || channels == 2) && frames() > 0;
}

size_t AudioClip::read(size_t first, size_t count, int16_t* out) const {
  if (channels != 1 && channels != 2) return 0;
  const size_t total = frames();
  if (first >= total) return 0;
  // Cuts the request at the clip's end: 50 frames from frame 80 of 100 gives min(50, 20) = 20.
  const size_t n = std::min(count, total - first);
  const size_t ch = static_cast<size_t>(channels);
  if (!samples.empty()) {
    std::memcpy(out, samples.data() + first * ch, n * ch * sizeof(int16_t));
    return n;
  }
  return reader ? reader->read(first, n, out) : 0;
}

}  // namespace bb
