/*
 * Adds the decoration around the track: spinning squares, a skyline, stars, motes of light and the
 * beat pulse on layers that already exist. Everything is placed once here, and components attached
 * to the objects do the moving, scattering and brightening afterwards. Textures and meshes are
 * made once per group and shared by its objects. The camera, the background layers and the level
 * markers are looked up by name, so they have to be in the scene first.
 */
#include "content/main/scenery_content.h"

#include "content/main/beat_pulse.h"
#include "content/main/scene_find.h"
#include "content/main/track_look.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/render/components.h"
#include "engine/render/mesh_builder.h"
#include "engine/render/texture_gen.h"
#include "game/track/automatic_rotare.h"
#include "game/track/detach_parent.h"
#include "game/track/enable_child_time.h"
#include "game/track/position_start.h"
#include "game/track/ran_pos.h"

namespace bb::content {

namespace {

// Cycled by index modulo 3 wherever a group needs varied colours.
constexpr Color kColours[3] = {looks::kCyan, looks::kMagenta, looks::kPurple};

constexpr float kTowerReveal = 1.2f;  // seconds between two towers of the skyline

// Unlit and additive, so the scene's lights do not shade it and it can only brighten what lies
// behind.
Material neon(Color c, float emission, const TextureRef& texture) {
  Material m;
  m.color = c;
  m.emission = emission;
  m.unlit = true;
  m.blend = BlendMode::Additive;
  m.double_sided = true;
  m.texture = texture;
  return m;
}

SpriteRenderer& glow_sprite(Object& o, const TextureRef& dot, Color c, float size) {
  SpriteRenderer& r = o.add<SpriteRenderer>();
  r.texture = dot;
  r.size = {size, size};
  r.color = c;
  r.blend = BlendMode::Additive;
  return r;
}

// Outlined squares turning slowly high in the sky, far behind the track.
void spinners(Scene& scene) {
  Object& group = *scene.create("Spinners");
  const TextureRef frame = share(textures::grid(64, 1, {0, 0, 0, 0}, {1, 1, 1, 1}, 3, 6));
  const MeshRef quad = share(meshes::quad());
  const struct {
    Vec3 at;
    float size, speed;
  } items[] = {{{-16, 15, 62}, 5, 24},  {{4, 19, 64}, 3.5f, -36}, {{24, 16, 60}, 6, 18},
               {{42, 20, 64}, 4, -30},  {{60, 14, 60}, 5.5f, 40}, {{78, 18, 62}, 3, -48}};
  int i = 0;
  for (const auto& it : items) {
    Object& s = *scene.create("Spinner", &group);
    s.set_position(it.at);
    s.set_local_scale({it.size, it.size, 1});
    // The index steps on after each use, so the six squares run cyan, magenta, purple and then the
    // same again.
    s.add<MeshRenderer>(quad, neon(kColours[i++ % 3], 0.5f, frame));
    s.add<game::AutomaticRotare>().zSpeed = it.speed;
  }
}

// Outlined towers on the horizon, raised one by one, each to a height of its own.
void skyline(Scene& scene) {
  Object& towers = *scene.create("Skyline");
  const TextureRef outline = share(textures::grid(64, 1, {0.4f, 0.2f, 0.9f, 0.12f}, {1, 1, 1, 1}, 2, 5));
  const MeshRef quad = share(meshes::quad());
  for (int i = 0; i < 12; ++i) {
    Object& t = *scene.create("Tower", &towers);
    // Gives widths of 3, 4, 5, 6 and then over again, since i * 5 leaves the same remainder by 4
    // as i. With centres 9 apart, even neighbours of 5 and 6 do not touch.
    const float width = 3.0f + static_cast<float>((i * 5) % 4);
    t.set_position({-24.0f + 9.0f * static_cast<float>(i), 0, 68});
    t.set_local_scale({width, 12, 1});
    t.add<MeshRenderer>(quad, neon(kColours[(i + 1) % 3], 0.35f, outline));
    // The range from which the tower's own height is taken; the y of 0 set above is only a start.
    auto& h = t.add<game::PositionStart>();
    h.min = -2;
    h.max = 4;
    // Each tower waits inactive for EnableChildTime on the parent. With 1.2 seconds between
    // towers, the last of the twelve follows the first by 13.2 seconds.
    t.set_active(false);
  }
  towers.add<game::EnableChildTime>().time = kTowerReveal;
}

// Stars set out from the camera's first view, then left where they are as the camera moves.
void stars(Scene& scene) {
  Object* cam = scene.find("Main Camera");
  if (!cam) return;
  const TextureRef dot = share(textures::soft_dot(32, 0.5f));
  const Vec3 at[10] = {{-30, 22, 70}, {-12, 26, 74}, {4, 21, 72},  {18, 27, 76}, {34, 23, 70},
                       {50, 28, 74},  {-22, 30, 78}, {28, 31, 78}, {-40, 18, 72}, {42, 17, 76}};
  for (const Vec3& p : at) {
    Object& s = *scene.create("Star", cam);
    // The point is an offset from the camera, so the stars follow wherever the camera was placed
    // before this call.
    s.set_local_position(p);
    glow_sprite(s, dot, {0.85f, 0.8f, 1, 0.8f}, 0.9f);
    s.add<game::detachParent>();
  }
}

// Motes of light over the start of the track, scattered afresh with every scene load.
void motes(Scene& scene) {
  Object& group = *scene.create("Motes");
  const TextureRef dot = share(textures::soft_dot(16, 0.2f));
  for (int i = 0; i < 10; ++i) {
    Object& m = *scene.create("Mote", &group);
    // Two rows of five as a starting grid: mote 7 gets x = -2 + 2 * 2 = 2 and, by whole-number
    // division, y = 2.5 + 1 = 3.5.
    m.set_position({-2.0f + static_cast<float>(i % 5) * 2.0f, 2.5f + static_cast<float>(i / 5), 0});
    Color c = kColours[i % 3];
    c.a = 0.5f;
    glow_sprite(m, dot, c, 0.12f);
    m.add<game::ranPos>();
  }
}

// The background layers and the level suns brighten on every beat.
void pulse(Scene& scene) {
  const struct {
    const char* name;
    float depth;
  } layers[] = {{"ColorBG", 0.35f}, {"BgObj", 0.4f}};
  // A layer that is not in the scene is passed over. find_any also reaches layers that are still
  // inactive.
  for (const auto& l : layers)
    if (Object* o = find_any(scene, l.name)) o->add<BeatPulse>().depth = l.depth;
  if (Object* holder = find_any(scene, "LvlsHolder"))
    for (Object* marker : holder->children())
      if (Object* sun = marker->child("Sun")) {
        // Suns also grow a little on the beat, while the layers above only have their depth set.
        // Markers without a "Sun" child are skipped.
        auto& p = sun->add<BeatPulse>();
        p.depth = 0.2f;
        p.grow = 0.03f;
      }
}

}  // namespace

// stars and pulse depend on objects built elsewhere and quietly add nothing when those are absent,
// so call this after the camera, the background and the level markers exist.
void build_scenery(Scene& scene) {
  spinners(scene);
  skyline(scene);
  stars(scene);
  motes(scene);
  pulse(scene);
}

}  // namespace bb::content
