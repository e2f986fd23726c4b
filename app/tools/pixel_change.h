#pragma once
// How much of a picture moves: the pixels of a sequence of same-sized frames that differ from
// the first frame in at least one later frame, by more than a threshold in some colour channel.
// Used to measure how alive the background is from a run's screenshots.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "engine/render/texture.h"

namespace bb::tools {

/// The part of the frame counted, as fractions of its width and height from the top left.
struct Region {
  float x0 = 0, y0 = 0, x1 = 1, y1 = 1;
};

struct Change {
  int64_t changed = 0;  ///< pixels that differed from the first frame in some later frame
  int64_t counted = 0;  ///< pixels in the region
};

/// Frames of another size than the first are skipped. `threshold` is in 0..255 steps.
inline Change changed_pixels(const std::vector<Texture>& frames, int threshold, Region r = {}) {
  Change c;
  if (frames.empty() || !frames[0].valid()) return c;
  const Texture& first = frames[0];
  const int w = first.width, h = first.height;
  auto edge = [](float f, int n) { return static_cast<int>(f * static_cast<float>(n) + 0.5f); };
  const int x0 = edge(r.x0, w), x1 = edge(r.x1, w), y0 = edge(r.y0, h), y1 = edge(r.y1, h);
  for (int y = std::max(0, y0); y < std::min(h, y1); ++y)
    for (int x = std::max(0, x0); x < std::min(w, x1); ++x) {
      ++c.counted;
      const size_t at = (static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4;
      for (size_t f = 1; f < frames.size(); ++f) {
        const Texture& t = frames[f];
        if (t.width != w || t.height != h || !t.valid()) continue;
        bool moved = false;
        for (size_t k = 0; k < 3; ++k)
          moved |= std::abs(static_cast<int>(t.pixels[at + k]) - static_cast<int>(first.pixels[at + k])) > threshold;
        if (moved) {
          ++c.changed;
          break;
        }
      }
    }
  return c;
}

}  // namespace bb::tools
