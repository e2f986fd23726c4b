#include "content/main/ufo_content.h"

#include <cmath>
#include <cstdint>
#include <vector>

#include "content/main/player_content.h"
#include "content/main/track_layout.h"
#include "content/main/track_look.h"
#include "content/main/track_parts.h"
#include "engine/anim/animator.h"
#include "engine/core/engine.h"
#include "engine/physics/components.h"
#include "engine/render/components.h"
#include "engine/render/mesh_builder.h"
#include "game/player/ufo_animate.h"

namespace bb::content {

using namespace layout;

namespace {

// The saucer waits far behind the character, so that it glides in (slowing as it comes) and its
// beam reaches the character only after its collider is on, 1.4 s after the call.
constexpr Vec3 kWaitAt{-22, 2.2f, kTrackZ};
// Flat: in this pose the saucer's local -z is world up and local +x looks down the track.
constexpr Vec3 kFlat{85, 270, 90};
constexpr float kRadius = 1.25f;
constexpr float kBeamLength = 3.4f;
constexpr int kFrames = 7;
constexpr float kSaucerMass = 1000, kSaucerDrag = 20;

constexpr int kFrameW = 112, kFrameH = 32;

// Frame i of the saucer's texture: a dark hull with a ring of seven lamps, lamp i lit bright and
// its neighbours dimmer, so the light runs round as the frames change.
Texture paint_hull_frame(int lit) {
  constexpr int w = kFrameW, h = kFrameH;
  Texture t(w, h, {0.12f, 0.1f, 0.22f, 1});
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const int lamp = x / (w / kFrames);
      const float cx = (static_cast<float>(x % (w / kFrames)) - 7.5f) / 5.0f;
      const float cy = (static_cast<float>(y) - 16.0f) / 5.0f;
      const float d = cx * cx + cy * cy;
      if (d > 1) continue;
      const int away = std::min((lamp - lit + kFrames) % kFrames, (lit - lamp + kFrames) % kFrames);
      const float glow = away == 0 ? 1.0f : away == 1 ? 0.45f : 0.15f;
      uint8_t* px = &t.pixels[static_cast<size_t>((y * w + x) * 4)];
      px[0] = static_cast<uint8_t>(60 + 195 * glow);
      px[1] = static_cast<uint8_t>(230 * glow + 25);
      px[2] = 255;
      px[3] = 255;
    }
  return t;
}

// Painted the first time it is drawn: a headless run never spends the time.
TextureRef hull_frame(int lit) {
  return share(Texture::made_later(kFrameW, kFrameH, [lit] { return paint_hull_frame(lit); }));
}

Mesh squashed(Mesh m, Vec3 s, Vec3 at) {
  for (Vec3& p : m.positions) p = scale(p, s) + at;
  return m;
}

// The saucer's looks never change, so they are made once and shared by every load of the scene
// (a retry reloads it).
const std::vector<TextureRef>& hull_frames() {
  static const std::vector<TextureRef> frames = [] {
    std::vector<TextureRef> out;
    for (int i = 0; i < kFrames; ++i) out.push_back(hull_frame(i));
    return out;
  }();
  return frames;
}

// A flat disc with a dome on top (local -z); the lamps' texture runs round it.
const MeshRef& hull_mesh() {
  static const MeshRef mesh = [] {
    Mesh hull = squashed(meshes::sphere(1, 40, 20), {kRadius, kRadius, 0.32f}, {});
    hull.append(squashed(meshes::sphere(1, 24, 12), {0.5f, 0.5f, 0.42f}, {0, 0, -0.18f}));
    return share(std::move(hull));
  }();
  return mesh;
}

// Ten lamps round the rim.
const MeshRef& lamps_mesh() {
  static const MeshRef mesh = [] {
    Mesh lamps;
    for (int i = 0; i < 10; ++i) {
      const float a = static_cast<float>(i) * 0.6283f;
      lamps.append(meshes::sphere(0.08f, 8, 6), {std::cos(a) * kRadius * 0.98f, std::sin(a) * kRadius * 0.98f, 0.05f});
    }
    return share(std::move(lamps));
  }();
  return mesh;
}

}  // namespace

void build_ufo(Scene& scene) {
  Object& ufo = *scene.create("UFO Plane");
  ufo.set_position(kWaitAt);
  ufo.set_rotation(Quat::euler(kFlat));
  // Heavy and damped: the character lifted into it, or a piece, does not send it drifting; code
  // flies it.
  Rigidbody& rb = ufo.add<Rigidbody>();
  rb.set_mass(kSaucerMass);
  rb.set_drag(kSaucerDrag);
  rb.set_use_gravity(false);
  rb.set_constraints(RigidbodyConstraints::FreezePositionZ | RigidbodyConstraints::FreezeRotation);
  ufo.add<CapsuleCollider>(0.45f, 2 * kRadius, 0).set_enabled(false);

  // The hull, showing the first of its lamp frames.
  Material look;
  look.texture = hull_frames()[0];
  look.emission = 1.4f;
  look.rim = 1.0f;
  ufo.add<MeshRenderer>(hull_mesh(), look);
  auto& animate = ufo.add<game::UfoAnimate>();
  animate.Ufo = hull_frames();

  // The beam, straight down from the hull (its child keeps the world's axes).
  const Quat world = Quat::euler(kFlat).conjugate();
  Object& beam = *scene.create("UfoTeleport", &ufo);
  beam.set_local_rotation(world);
  beam.set_local_position(world * Vec3{0, -kBeamLength / 2 - 0.1f, 0});
  SpriteRenderer& ray = beam.add<SpriteRenderer>();
  ray.texture = looks::dot_texture();
  ray.color = {0.3f, 1.0f, 0.85f, 0.55f};
  ray.size = {1.6f, kBeamLength};
  ray.billboard = false;
  ray.blend = BlendMode::Additive;
  beam.add<BoxCollider>(Vec3{1.2f, kBeamLength, 3}).set_is_trigger(true);
  Object& suck = *scene.create("Suck", &beam);
  suck.set_local_position({0, -kBeamLength / 2, 0});
  suck.set_local_rotation(Quat::euler(-90, 0, 0));  // streams up the beam
  ParticleSystem& p = suck.add<ParticleSystem>();
  p.start_color = {0.5f, 1, 0.9f, 0.9f};
  p.start_speed = 4;
  p.rate_over_time = 50;
  p.start_lifetime = 0.8f;
  p.start_size = 0.09f;
  p.spread_degrees = 12;

  // Lamps turning round the rim, and the rim's glowing line.
  Object& fx = *scene.create("fx", &ufo);
  fx.add<MeshRenderer>(lamps_mesh(), looks::glow(looks::kGold, 3.0f));
  AnimationTrack spin{.property = AnimProperty::Rotation, .path = "", .keys = {}};
  spin.keys = {Keyframe{.time = 0, .value = {0, 0, 0}}, Keyframe{.time = 1.5f, .value = {0, 0, 360}}};
  AnimationClip turn;
  turn.tracks = {spin};
  turn.loop = true;
  fx.add<Animator>().set_entry_clip(turn);

  Object& line = *scene.create("Line", &ufo);
  LineRenderer& rim = line.add<LineRenderer>();
  rim.use_world_space = false;
  rim.loop = true;
  rim.width = 0.07f;
  rim.color = looks::kMagenta;
  for (int i = 0; i < 32; ++i) {
    const float a = static_cast<float>(i) * 6.2832f / 32;
    rim.positions.push_back({std::cos(a) * kRadius * 1.02f, std::sin(a) * kRadius * 1.02f, 0.12f});
  }
  ufo.set_active(false);
}

void install_ufo_templates(Engine& engine) {
  Resources& r = engine.resources();
  r.add_template("UfoEnterance", [](Object& o) { parts::burst(o, {0.5f, 1, 0.9f, 1}, 60, 5, 0.12f, 0.7f); });
  r.add_template("Player2", build_character);
}

}  // namespace bb::content
