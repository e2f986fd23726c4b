#include "content/space/space_look.h"

#include <algorithm>
#include <cmath>

#include "engine/render/texture_gen.h"

namespace bb::content::space {
namespace {

constexpr int kSize = 128;

float smooth(float edge0, float edge1, float x) {
  const float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
  return t * t * (3 - 2 * t);
}

// A white texture whose alpha is `alpha(u, v)`, u and v from -1 to 1 (v up), painted the first
// time it is drawn: a session that never flies holds none of them.
TextureRef paint(float (*alpha)(float, float)) {
  Texture t = Texture::made_later(kSize, kSize, [alpha] {
    Texture px(kSize, kSize);
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x) {
        const float u = (static_cast<float>(x) + 0.5f) / kSize * 2 - 1;
        const float v = 1 - (static_cast<float>(y) + 0.5f) / kSize * 2;
        px.set(x, y, {1, 1, 1, std::clamp(alpha(u, v), 0.0f, 1.0f)});
      }
    return px;
  });
  t.wrap = TextureWrap::Clamp;  // an edge drawn at one side must not bleed into the other
  return share(std::move(t));
}

// Alpha of a convex shape from its signed distance d (negative inside): a bright edge band
// and a faint fill.
float edged(float d) {
  const float edge = 1 - smooth(0.0f, 0.08f, std::fabs(d + 0.04f));
  const float fill = d < 0 ? 0.28f : 0.0f;
  return std::max(edge, fill) * (1 - smooth(-0.005f, 0.02f, d));
}

}  // namespace

TextureRef ball_texture() {
  static const TextureRef t = paint([](float u, float v) {
    const float r = std::sqrt(u * u + v * v);
    const float rim = 1 - smooth(0.0f, 0.12f, std::fabs(r - 0.86f));
    const float core = 0.35f + 0.4f * (1 - smooth(0.0f, 0.7f, r));
    return std::max(rim, r < 0.86f ? core : 0.0f) * (1 - smooth(0.93f, 1.0f, r));
  });
  return t;
}

TextureRef ring_texture() {
  static const TextureRef t = paint([](float u, float v) {
    const float r = std::sqrt(u * u + v * v);
    return 1 - smooth(0.0f, 0.1f, std::fabs(r - 0.85f));
  });
  return t;
}

TextureRef spike_texture() {
  // The triangle (-1, -1), (1, -1), (0, 1): the largest of the distances to its three edges.
  static const TextureRef t = paint([](float u, float v) {
    const float k = 1 / std::sqrt(5.0f);
    const float d = std::max({-1 - v, (2 * u + v - 1) * k, (-2 * u + v - 1) * k});
    return edged(d);
  });
  return t;
}

TextureRef diamond_texture() {
  static const TextureRef t = paint([](float u, float v) {
    const float d = (std::fabs(u) + std::fabs(v) - 0.95f) / std::sqrt(2.0f);
    return edged(d);
  });
  return t;
}

TextureRef glow_texture() {
  static const TextureRef t = [] {
    Texture dot = textures::soft_dot(64, 0.0f);
    dot.wrap = TextureWrap::Clamp;
    return share(std::move(dot));
  }();
  return t;
}

}  // namespace bb::content::space
