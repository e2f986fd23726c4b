#include "content/main/track_look.h"

#include <cmath>

#include "engine/core/object.h"
#include "engine/render/mesh_builder.h"
#include "engine/render/particle_system.h"
#include "engine/render/texture_gen.h"

namespace bb::content::looks {

namespace {

constexpr Color kBlockFill{0.03f, 0.02f, 0.08f, 1};

// One tile per this many world units on block faces.
constexpr float kTileUnits = 1.0f;

TextureRef tile(Color line) {
  return share(textures::grid(128, 1, kBlockFill, line, 3, 12));
}

Material tiled(const TextureRef& texture, float emission) {
  Material m;
  m.texture = texture;
  m.emission = emission;
  m.rim = 1.2f;
  return m;
}

}  // namespace

Mesh tiled_box(Vec3 size, Vec3 centre) {
  Mesh m = meshes::box(size);
  for (size_t i = 0; i < m.positions.size(); ++i) {
    m.positions[i] += centre;
    if (i >= m.uvs.size() || i >= m.normals.size()) continue;
    Vec3 n = m.normals[i];
    Vec2 face = std::fabs(n.x) > 0.5f ? Vec2{size.z, size.y} : std::fabs(n.y) > 0.5f ? Vec2{size.x, size.z}
                                                                                        : Vec2{size.x, size.y};
    m.uvs[i] = {m.uvs[i].x * face.x / kTileUnits, m.uvs[i].y * face.y / kTileUnits};
  }
  return m;
}

Mesh turned(Mesh m, Quat rotation) {
  for (Vec3& p : m.positions) p = rotation * p;
  for (Vec3& n : m.normals) n = rotation * n;
  return m;
}

Material glow(Color c, float emission) {
  Material m;
  m.color = c;
  m.emission = emission;
  return m;
}

Material neon_purple() { return glow({0.72f, 0.28f, 1.0f, 1}, 1.8f); }

Material turned_on() {
  static const TextureRef t = tile({1.0f, 0.85f, 0.35f, 1});
  Material m = tiled(t, 1.5f);
  return m;
}

Material ground() {
  static const TextureRef t = tile(kCyan);
  return tiled(t, 1.3f);
}

Material raised() {
  static const TextureRef t = tile(kMagenta);
  return tiled(t, 1.4f);
}

Material ceiling() {
  static const TextureRef t = tile(kPurple);
  return tiled(t, 1.5f);
}

Material wall() {
  static const TextureRef t = tile({1.0f, 0.16f, 0.32f, 1});
  return tiled(t, 1.4f);
}

Material step() {
  static const TextureRef t = tile(kGold);
  return tiled(t, 1.6f);
}

Material laser() {
  // Solid, unlit and a pure red whose brightest part stays just over 1: the bloom gives it a red
  // halo without lifting the core to white (its white-hot lift grows with what passes 1, and an
  // additive bar summed with the bright floor behind it passed 2). A bright rim around a darker
  // red core draws each bar's outline, so its shape reads at any size.
  static const TextureRef t = share(textures::grid(64, 1, {0.42f, 0.0f, 0.03f, 1}, {1, 0.04f, 0.08f, 1}, 4, 12));
  Material m = glow({1, 1, 1, 1}, 0.12f);
  m.texture = t;
  m.unlit = true;
  return m;
}

Material player_body() {
  static const TextureRef t = share(textures::grid(64, 2, {0.08f, 0.9f, 1.0f, 1}, {1, 1, 1, 1}, 2, 6));
  Material m = tiled(t, 0.9f);
  return m;
}

TextureRef outline_texture() {
  static const TextureRef t = share(textures::grid(64, 1, {0, 0, 0, 0}, {1, 1, 1, 1}, 3, 10));
  return t;
}

ParticleSystem& sparks(Object& o, Color c, float speed, float rate, float lifetime, float size, float spread) {
  ParticleSystem& p = o.add<ParticleSystem>();
  p.start_color = c;
  p.start_speed = speed;
  p.rate_over_time = rate;
  p.start_lifetime = lifetime;
  p.start_size = size;
  p.spread_degrees = spread;
  return p;
}

TextureRef dot_texture() {
  static const TextureRef t = share(textures::soft_dot(64, 0.3f));
  return t;
}

}  // namespace bb::content::looks
