/*
 * Computes one mip level from the level above, channel by channel. The output is resized before
 * the input is read, so pixels must not point into out.
 */
#include "engine/render/mipmaps.h"

#include <algorithm>
#include <cassert>
#include <cstddef>

namespace bb {

namespace {
// The sum is an int, so 255 + 255 + 1 does not wrap; 1 and 2 give 2.
int half(int a, int b) { return (a + b + 1) >> 1; }
}  // namespace

void next_mip_level(const uint8_t* pixels, int w, int h, std::vector<uint8_t>& out) {
  assert(power_of_two(w) && power_of_two(h));
  const int nw = std::max(w / 2, 1), nh = std::max(h / 2, 1);
  // A side of one texel is not halved: both texels along it are the same one.
  const int dx = w > 1 ? 1 : 0, dy = h > 1 ? 1 : 0;
  out.resize(static_cast<size_t>(nw) * static_cast<size_t>(nh) * 4);
  auto at = [&](int x, int y, int c) { return pixels[(static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4 + static_cast<size_t>(c)]; };
  uint8_t* o = out.data();
  for (int y = 0; y < nh; ++y) {
    // With dy = 1, output row 3 reads rows 6 and 7.
    const int y0 = y * (1 + dy), y1 = y0 + dy;
    for (int x = 0; x < nw; ++x) {
      const int x0 = x * (1 + dx), x1 = x0 + dx;
      for (int c = 0; c < 4; ++c)
        *o++ = static_cast<uint8_t>(half(half(at(x0, y0, c), at(x1, y0, c)), half(at(x0, y1, c), at(x1, y1, c))));
    }
  }
}

}  // namespace bb
