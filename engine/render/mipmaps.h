#pragma once
// Mipmap levels made on the CPU. Each level halves the one above it: two neighbouring texels across
// are averaged, then the two results down, each average rounded half up. For images whose sides are
// powers of two that is exactly what Mesa's software rasteriser computes for glGenerateMipmap, which
// draws each level and waits for it (a few milliseconds in the frame a texture is first drawn).

#include <cstdint>
#include <vector>

namespace bb {

/// True for 1, 2, 4, 8, ...
constexpr bool power_of_two(int n) { return n > 0 && (n & (n - 1)) == 0; }

/// The level below a w x h RGBA8 image (rows in any order, kept): max(w / 2, 1) x max(h / 2, 1)
/// texels into `out`. Both sides must be powers of two.
void next_mip_level(const uint8_t* pixels, int w, int h, std::vector<uint8_t>& out);

}  // namespace bb
