/*
 * Computes pattern pixels from size, colour and shape arguments. Each public function returns at
 * once through later(), with a closure that holds its arguments by value; Texture::painted() calls
 * it when pixels are needed, and the matching pixel function works out each pixel from its
 * position. Size is clamped the same way in both places, because painted() drops pixels whose
 * dimensions differ from the promised ones. No state is kept between calls.
 */
#include "engine/render/texture_gen.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace bb::textures {

namespace {

int clamp_size(int s) { return std::clamp(s, 1, 4096); }
// Clamping does not reliably remove NaN, so the float shape arguments pass through here first.
float finite_or(float v, float fallback) { return std::isfinite(v) ? v : fallback; }
float smooth(float e0, float e1, float x) {
  if (e1 <= e0) return x < e0 ? 0.0f : 1.0f;
  float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
  return t * t * (3 - 2 * t);
}
Color mix(Color a, Color b, float t) { return lerp(a, b, std::clamp(t, 0.0f, 1.0f)); }

uint32_t hash(uint32_t x, uint32_t y, uint32_t seed) {
  uint32_t h = x * 0x8da6b343u ^ y * 0xd8163841u ^ seed * 0xcb1ab31fu;
  h ^= h >> 13;
  h *= 0x5bd1e995u;
  h ^= h >> 15;
  return h;
}
float lattice(int x, int y, int period, uint32_t seed) {
  // The double modulo handles negatives: with period 4, both -1 and 3 give 3, and 4 gives 0, so
  // opposite edges share values.
  auto wrap = [period](int v) { return static_cast<uint32_t>(((v % period) + period) % period); };
  return static_cast<float>(hash(wrap(x), wrap(y), seed) & 0xffffu) / 65535.0f;
}
float value_noise(float x, float y, int period, uint32_t seed) {
  int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
  float fx = x - static_cast<float>(x0), fy = y - static_cast<float>(y0);
  // The eased weights have zero slope at 0 and 1, so no crease shows along lattice lines.
  float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
  float a = lattice(x0, y0, period, seed), b = lattice(x0 + 1, y0, period, seed);
  float c = lattice(x0, y0 + 1, period, seed), d = lattice(x0 + 1, y0 + 1, period, seed);
  return lerp(lerp(a, b, sx), lerp(c, d, sx), sy);
}

// The generators draw their pixels here, the first time a texture is drawn.
Texture later(int w, int h, TextureWrap wrap, std::function<Texture()> make) {
  Texture t = Texture::made_later(w, h, std::move(make));
  // painted() takes only pixels from the maker, so the wrap mode has to be set on this outer
  // texture.
  t.wrap = wrap;
  return t;
}

Texture grid_pixels(int size, int cells, Color fill, Color line, float line_px, float glow_px) {
  int n = clamp_size(size);
  int c = std::clamp(cells, 1, n);
  float lw = std::max(finite_or(line_px, 3), 0.0f) * 0.5f;
  float glow = std::max(finite_or(glow_px, 10), 0.0f);
  float cell = static_cast<float>(n) / static_cast<float>(c);
  Texture t(n, n);
  for (int y = 0; y < n; ++y) {
    for (int x = 0; x < n; ++x) {
      // Distance (pixels) from this pixel's centre to the nearest cell border line.
      auto border_dist = [cell](int p) {
        // With n 128 and 4 cells, a cell is 32 wide; pixel 31 has f = 31.5, so its distance is
        // 0.5, the same as pixel 32.
        float f = std::fmod(static_cast<float>(p) + 0.5f, cell);
        return std::min(f, cell - f);
      };
      float d = std::min(border_dist(x), border_dist(y));
      float k;
      // Full line colour up to the half width; past it the glow starts at 0.6 and is down to about
      // 0.03 after glow pixels.
      if (d <= lw) k = 1;
      else if (glow > 0) k = std::exp(-3.0f * (d - lw) / glow) * 0.6f;
      else k = 0;
      // Lines glow over the fill; alpha follows the fill where the line is faint.
      Color px = mix(fill, line, k);
      px.a = std::max(fill.a, line.a * k);
      t.set(x, y, px);
    }
  }
  return t;
}

Texture gradient_pixels(int width, int height, Color from, Color to, bool vertical) {
  int w = clamp_size(width), h = clamp_size(height);
  Texture t(w, h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      // Row 0 is the top, so the vertical weight is flipped: with h = 5, row 0 gives 1 and row 4
      // gives 0. A single row or column would divide by zero, so it takes weight 0.
      float k = vertical ? (h > 1 ? 1.0f - static_cast<float>(y) / static_cast<float>(h - 1) : 0.0f)
                         : (w > 1 ? static_cast<float>(x) / static_cast<float>(w - 1) : 0.0f);
      t.set(x, y, mix(from, to, k));
    }
  }
  t.wrap = TextureWrap::Clamp;
  return t;
}

Texture noise_pixels(int size, uint32_t seed, int frequency, int octaves, Color low, Color high) {
  int n = clamp_size(size);
  int f0 = std::clamp(frequency, 1, n);
  int oct = std::clamp(octaves, 1, 8);
  Texture t(n, n);
  for (int y = 0; y < n; ++y) {
    for (int x = 0; x < n; ++x) {
      float sum = 0, amp = 1, norm = 0;
      int f = f0;
      for (int o = 0; o < oct; ++o) {
        // u and v run from 0 to f, and f is also the noise period, so each octave repeats exactly
        // at the texture's edge.
        float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(n) * static_cast<float>(f);
        float v = (static_cast<float>(y) + 0.5f) / static_cast<float>(n) * static_cast<float>(f);
        sum += value_noise(u, v, f, seed + static_cast<uint32_t>(o) * 101u) * amp;
        norm += amp;
        amp *= 0.5f;
        f *= 2;
      }
      // Dividing by the summed amplitudes keeps the value in 0..1: three octaves add up to 1 + 0.5
      // + 0.25 = 1.75.
      t.set(x, y, mix(low, high, sum / norm));
    }
  }
  return t;
}

Texture stripes_pixels(int size, int count, Color a, Color b, float softness, bool diagonal) {
  int n = clamp_size(size);
  int k = std::clamp(count, 1, n);
  float soft = std::clamp(finite_or(softness, 0.1f), 0.0f, 1.0f);
  Texture t(n, n);
  for (int y = 0; y < n; ++y) {
    for (int x = 0; x < n; ++x) {
      float px = static_cast<float>(x) + 0.5f, py = static_cast<float>(y) + 0.5f;
      // Diagonal bands use x + y, which stays seamless because both wrap at n.
      float s = (diagonal ? (px + py) : px) / static_cast<float>(n) * static_cast<float>(k);
      float phase = s - std::floor(s);  // 0..1 within one a+b pair
      float tri = 1.0f - std::fabs(phase * 2.0f - 1.0f);  // 0 at pair edges, 1 in the middle
      // Without softness both edges are 0.5, so colour a fills phases 0.25 to 0.75 and b the rest;
      // softness 0.1 blends between 0.45 and 0.55.
      float w = smooth(0.5f - soft * 0.5f, 0.5f + soft * 0.5f, tri);
      t.set(x, y, mix(b, a, w));
    }
  }
  return t;
}

Texture soft_dot_pixels(int size, float hardness) {
  int n = clamp_size(size);
  // The cap at 0.95 keeps the divisor 1 - hard well above zero.
  float hard = std::clamp(finite_or(hardness, 0), 0.0f, 0.95f);
  Texture t(n, n);
  float c = static_cast<float>(n) * 0.5f;
  for (int y = 0; y < n; ++y) {
    for (int x = 0; x < n; ++x) {
      float dx = (static_cast<float>(x) + 0.5f - c) / c, dy = (static_cast<float>(y) + 0.5f - c) / c;
      float r = std::sqrt(dx * dx + dy * dy);
      float k = r <= hard ? 1.0f : std::clamp(1.0f - (r - hard) / (1.0f - hard), 0.0f, 1.0f);
      t.set(x, y, {1, 1, 1, k * k});
    }
  }
  t.wrap = TextureWrap::Clamp;
  return t;
}

Texture glow_band_pixels(int width, int height, float core) {
  int w = clamp_size(width), h = clamp_size(height);
  float cf = std::clamp(finite_or(core, 0.2f), 0.0f, 1.0f);
  Texture t(w, h);
  for (int y = 0; y < h; ++y) {
    // Zero at mid-height, near 1 at the edges: four rows give 0.75, 0.25, 0.25, 0.75.
    float v = std::fabs((static_cast<float>(y) + 0.5f) / static_cast<float>(h) * 2.0f - 1.0f);
    // With core 0.2, v = 0.6 gives 1 - 0.4 / 0.8 = 0.5, squared to 0.25. The floor on the divisor
    // covers core 1.
    float k = v <= cf ? 1.0f : std::pow(std::clamp(1.0f - (v - cf) / std::max(1.0f - cf, 1e-4f), 0.0f, 1.0f), 2.0f);
    for (int x = 0; x < w; ++x) t.set(x, y, {1, 1, 1, k});
  }
  t.wrap = TextureWrap::Clamp;
  return t;
}

}  // namespace

Texture grid(int size, int cells, Color fill, Color line, float line_px, float glow_px) {
  return later(clamp_size(size), clamp_size(size), TextureWrap::Repeat, [=] { return grid_pixels(size, cells, fill, line, line_px, glow_px); });
}

Texture gradient(int width, int height, Color from, Color to, bool vertical) {
  // Clamp keeps filtering from blending the two different ends across the edge.
  return later(clamp_size(width), clamp_size(height), TextureWrap::Clamp, [=] { return gradient_pixels(width, height, from, to, vertical); });
}

Texture noise(int size, uint32_t seed, int frequency, int octaves, Color low, Color high) {
  return later(clamp_size(size), clamp_size(size), TextureWrap::Repeat, [=] { return noise_pixels(size, seed, frequency, octaves, low, high); });
}

Texture stripes(int size, int count, Color a, Color b, float softness, bool diagonal) {
  return later(clamp_size(size), clamp_size(size), TextureWrap::Repeat, [=] { return stripes_pixels(size, count, a, b, softness, diagonal); });
}

Texture soft_dot(int size, float hardness) {
  return later(clamp_size(size), clamp_size(size), TextureWrap::Clamp, [=] { return soft_dot_pixels(size, hardness); });
}

Texture glow_band(int width, int height, float core) {
  return later(clamp_size(width), clamp_size(height), TextureWrap::Clamp, [=] { return glow_band_pixels(width, height, core); });
}

}  // namespace bb::textures
