#include "content/main/world_content.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "content/main/extreme_track.h"
#include "content/main/level_track.h"
#include "content/main/specials_content.h"
#include "content/main/track_layout.h"
#include "content/main/track_look.h"
#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/physics/components.h"
#include "engine/render/components.h"
#include "engine/render/mesh_builder.h"
#include "engine/render/texture_gen.h"
#include "game/track/bg_cubes.h"
#include "game/track/forwardpush.h"

namespace bb::content {

namespace {

constexpr Color kCyan{0.1f, 0.95f, 1.0f, 1};
constexpr Color kMagenta{1.0f, 0.2f, 0.85f, 1};
constexpr Color kPurple{0.62f, 0.32f, 1.0f, 1};
constexpr Color kGold{1.0f, 0.84f, 0.3f, 1};

// Content is laid out with its own small generator, so the game's draws stay untouched.
struct Scatter {
  uint32_t state;
  float next(float lo, float hi) {
    state = state * 1664525u + 1013904223u;
    return lo + (hi - lo) * static_cast<float>(state >> 8) / static_cast<float>(1u << 24);
  }
};

Material glow(Color c, float emission) {
  Material m;
  m.color = c;
  m.emission = emission;
  return m;
}

// The pixels of diagonal_lines.
Texture diagonal_lines_pixels(int size, int count, float line_px) {
  Texture t(size, size);
  const float period = static_cast<float>(size) / static_cast<float>(count);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const float along = std::fmod(static_cast<float>(x + y) + 0.5f, period);
      const float d = std::min(along, period - along) / std::sqrt(2.0f);  // pixels from the line
      const float a = std::clamp(1.0f - d / line_px, 0.0f, 1.0f);
      t.set(x, y, {1, 1, 1, a * a});
    }
  return t;
}

// Thin white lines at 45 degrees on nothing, `count` across the picture, tiling seamlessly. Drawn
// the first time it is drawn, as the generated textures are.
Texture diagonal_lines(int size, int count, float line_px) {
  return Texture::made_later(size, size, [=] { return diagonal_lines_pixels(size, count, line_px); });
}

Texture tiled(Texture t) {
  t.wrap = TextureWrap::Repeat;
  return t;
}

MeshRenderer& mesh(Object& o, const MeshRef& m, Material mat) { return o.add<MeshRenderer>(m, mat); }

// The unit box and quad never change: made once and shared by every piece and every load of the
// scene that wears them.
const MeshRef& unit_box() {
  static const MeshRef box = share(meshes::box());
  return box;
}

const MeshRef& unit_quad() {
  static const MeshRef quad = share(meshes::quad());
  return quad;
}

void light_and_fog(Scene& scene) {
  Object& sun = *scene.create("Sun");
  sun.set_rotation(Quat::euler(50, -30, 0));
  Light& l = sun.add<Light>();
  l.color = {0.8f, 0.75f, 1, 1};
  l.intensity = 0.7f;
  if (auto* rs = scene.engine().system<RenderSystem>()) {
    rs->lighting().ambient = {0.16f, 0.12f, 0.28f, 1};
    rs->lighting().rim_strength = 0.9f;
    rs->fog().enabled = true;
    rs->fog().color = {0.05f, 0.015f, 0.11f, 1};
    rs->fog().start = 45;
    rs->fog().end = 170;
  }
}

// The three background layers, far behind the track.
void background(Scene& scene) {
  Object& bg = *scene.create("Bg_1");
  bg.set_position({20, 8, 90});
  bg.set_local_scale({420, 200, 1});
  Material far = glow({1, 1, 1, 1}, 0);
  far.unlit = true;
  far.texture = share(textures::gradient(4, 128, {0.08f, 0.02f, 0.16f, 1}, {0.01f, 0.0f, 0.04f, 1}));
  mesh(bg, unit_quad(), far);
  bg.add<game::BgCubes>();

  Object& colour = *scene.create("ColorBG");
  colour.set_position({20, -4, 80});
  colour.set_local_scale({380, 60, 1});
  Material haze = glow({0.55f, 0.2f, 0.8f, 0.5f}, 0.3f);
  haze.unlit = true;
  haze.blend = BlendMode::Additive;
  haze.texture = share(textures::gradient(4, 64, {1, 1, 1, 0}, {1, 1, 1, 1}));
  mesh(colour, unit_quad(), haze);
  game::BgCubes& c = colour.add<game::BgCubes>();
  // The plain haze most often; sometimes clouds, or a field of lights tiled 8 by 6.
  c.ColorBgs = {haze.texture, share(textures::noise(128, 7, 3, 4, {0, 0, 0, 0}, {1, 1, 1, 1})),
                share(tiled(textures::soft_dot(32, 0.1f)))};

  Object& grid = *scene.create("BgObj");
  grid.set_position({20, -1.5f, 70});
  grid.set_local_scale({360, 36, 1});
  Material lines = glow({0.3f, 0.9f, 1, 0.55f}, 0.6f);
  lines.unlit = true;
  lines.blend = BlendMode::Additive;
  lines.texture_scale = {24, 2.4f};
  lines.texture = share(textures::grid(128, 1, {0, 0, 0, 0}, {1, 1, 1, 1}, 2, 8));
  mesh(grid, unit_quad(), lines);
  game::BgCubes& g = grid.add<game::BgCubes>();
  // The pictures the wall cycles through as it scrolls: the grid, diagonal lines, a finer grid.
  g.BgsObj = {lines.texture, share(diagonal_lines(128, 2, 2.5f)),
              share(textures::grid(128, 2, {0, 0, 0, 0}, {1, 1, 1, 1}, 2, 6))};
  g.startCol = {{0.3f, 0.9f, 1, 0.55f}, {1, 0.3f, 0.85f, 0.55f}, {0.62f, 0.4f, 1, 0.55f}};
}

// High quality: glowing cubes hanging in the distance and drifting dust.
ObjectId rich_effects(Scene& scene) {
  Object& group = *scene.create("Cubes Fx");
  const Color colours[3] = {kCyan, kMagenta, kPurple};
  Scatter rng{12345};
  for (int i = 0; i < 22; ++i) {
    Object& cube = *scene.create("Cube", &group);
    cube.set_position({rng.next(-25, 70), rng.next(-8, 16), rng.next(22, 55)});
    cube.set_rotation(Quat::euler(rng.next(0, 90), rng.next(0, 90), rng.next(0, 90)));
    const float s = rng.next(0.6f, 2.4f);
    cube.set_local_scale({s, s, s});
    mesh(cube, unit_box(), glow(colours[i % 3], 1.6f));
  }
  Object& dust = *scene.create("Dust", &group);
  dust.set_position({20, 3, 20});
  looks::sparks(dust, {0.7f, 0.6f, 1, 0.6f}, 1.2f, 14, 6, 0.12f, 180);
  return group.id();
}

// Low quality: a few flat glows instead.
ObjectId plain_effects(Scene& scene) {
  Object& group = *scene.create("Cubes 2D Fx");
  const Color colours[3] = {kCyan, kMagenta, kPurple};
  Scatter rng{777};
  // One image for all of them: sprites on one image are drawn together.
  const TextureRef dot = share(textures::soft_dot(64, 0.2f));
  for (int i = 0; i < 8; ++i) {
    Object& g = *scene.create("Glow", &group);
    g.set_position({rng.next(-20, 60), rng.next(-4, 12), rng.next(30, 50)});
    SpriteRenderer& s = g.add<SpriteRenderer>();
    s.color = colours[i % 3];
    s.size = {3, 3};
    s.texture = dot;
    s.blend = BlendMode::Additive;
  }
  group.set_active(false);
  return group.id();
}

void run_effects(Scene& scene) {
  // The boost trail behind the character.
  Object& boost = *scene.create("Boost");
  boost.set_position({-1.6f, 0.5f, 2});
  Object& fx = *scene.create("BoostFx", &boost);
  fx.set_rotation(Quat::euler(0, -90, 0));  // streams toward -x
  looks::sparks(fx, kCyan, 6, 60, 0.5f, 0.12f, 12);
  fx.set_active(false);

  Object& stuff = *scene.create("Stuff");
  // Speed lines rushing past during a run.
  Object& lines = *scene.create("Boost Particles", &stuff);
  const float heights[5] = {-1.5f, 0.5f, 2.5f, 4.5f, 6.5f};
  for (int i = 0; i < 5; ++i) {
    Object& e = *scene.create("Lines", &lines);
    e.set_position({34, heights[i], 4.0f + static_cast<float>(i % 2) * 3});
    e.set_rotation(Quat::euler(0, -90, 0));
    looks::sparks(e, i % 2 ? kMagenta : kCyan, 40, 6, 1.4f, 0.07f, 2);
  }
  lines.set_active(false);

  // The finish line: a gate that comes down the track once a level's song is nearly over.
  Object& finish = *scene.create("FinishLine", &stuff);
  // It appears where the track's pieces do and comes down the track with them.
  finish.set_position({layout::kSpawnX, 0.5f, 2});
  Rigidbody& body = finish.add<Rigidbody>();
  body.set_is_kinematic(true);
  body.set_use_gravity(false);
  BoxCollider& gate = finish.add<BoxCollider>(Vec3{1, 40, 12});
  gate.set_is_trigger(true);
  finish.add<game::Forwardpush>().forwardMovementSpeed = -layout::kTrackSpeed;
  for (float z : {-1.5f, 5.5f}) {
    Object& post = *scene.create("Post", &finish);
    post.set_local_position({0, 1.5f, z});
    post.set_local_scale({0.3f, 9, 0.3f});
    mesh(post, unit_box(), glow(kGold, 2.2f));
  }
  Object& band = *scene.create("Band", &finish);
  band.set_local_position({0, 1.5f, 2});
  band.set_rotation(Quat::euler(0, -90, 0));
  band.set_local_scale({7, 9, 1});
  Material checker = glow({1, 1, 1, 0.7f}, 0.8f);
  checker.unlit = true;
  checker.blend = BlendMode::Additive;
  checker.double_sided = true;
  checker.texture = share(textures::grid(64, 4, {0.3f, 0.1f, 0.4f, 0.4f}, {1, 0.85f, 0.3f, 1}, 2, 4));
  mesh(band, unit_quad(), checker);
  finish.set_active(false);
}

// One marker per numbered level, lit in the colour of the level's song; it lays out the level's
// track when the run start activates it. The extreme mode's track has an object of its own.
void level_markers(Scene& scene) {
  scene.create("Extreme Track")->add<ExtremeTrack>();
  Object& holder = *scene.create("LvlsHolder");
  const Color song_colour[4] = {kCyan, kPurple, kMagenta, kGold};
  for (int level = 1; level <= 16; ++level) {
    Object& marker = *scene.create(std::to_string(level), &holder);
    marker.add<LevelTrack>().level = level;
    const Color c = song_colour[(level - 1) / 4];
    // A low sun on the horizon, behind the floor grid: plainly sky, never a ring to fly through.
    Object& sun = *scene.create("Sun", &marker);
    sun.set_position({30, 2, 76});
    const float size = 34.0f + static_cast<float>((level - 1) % 4) * 4.0f;
    sun.set_local_scale({size, size, 1});
    Material disc = glow({c.r, c.g, c.b, 0.55f}, 0.4f);
    disc.unlit = true;
    disc.blend = BlendMode::Additive;
    disc.texture = share(textures::soft_dot(128, 0.75f));
    mesh(sun, unit_quad(), disc);
    Object& lamp = *scene.create("Lamp", &marker);
    lamp.set_position({20, 6, 10});
    Light& l = lamp.add<Light>();
    l.type = LightType::Point;
    l.color = c;
    l.intensity = 1.4f;
    l.range = 40;
    marker.set_active(false);
  }
}

}  // namespace

WorldRefs build_world(Scene& scene) {
  light_and_fog(scene);
  background(scene);
  WorldRefs refs;
  refs.cubes_fx = rich_effects(scene);
  refs.cubes_2d_fx = plain_effects(scene);
  run_effects(scene);
  level_markers(scene);
  refs.beam_power = build_beam(scene);
  return refs;
}

}  // namespace bb::content
