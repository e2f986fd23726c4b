/*
 * Builds the showcase pictures as plain Frame data: meshes, lights, lines, particles, sprites and
 * overlay items, with no drawing done here. The constructor makes the shared meshes and textures
 * once; frame() and side_frame() then put handles to them into a fresh Frame on each call. Both
 * are const and seed their own random generators, so the same size, time and extra block count
 * give the same picture, whatever was asked for before. frame() is the perspective track and ends
 * by calling add_hud(); side_frame() is a flat orthographic view with a single line of text.
 */
#include "tests/render/showcase.h"

#include <cmath>

#include "engine/core/random.h"
#include "engine/render/mesh_builder.h"
#include "engine/render/texture_gen.h"

namespace bb {

namespace {
constexpr Color kCyan{0.1f, 0.85f, 1.0f, 1};
constexpr Color kMagenta{1.0f, 0.12f, 0.75f, 1};
constexpr Color kYellow{1.0f, 0.8f, 0.1f, 1};
constexpr Color kPurple{0.55f, 0.25f, 1.0f, 1};
constexpr Color kOrange{1.0f, 0.4f, 0.08f, 1};
constexpr Color kBackTop{0.03f, 0.01f, 0.09f, 1};
// Serves as both the lower background colour and the fog colour in frame(), so far blocks fade
// into the backdrop. Change the two together or distant shapes will stand out.
constexpr Color kBackBottom{0.10f, 0.02f, 0.16f, 1};

// Sets just colour, texture and emission; the rest of the material keeps its defaults. A null
// texture leaves the plain colour, and a caller wanting translucency must set the blend mode
// afterwards, as the glass slab does.
Material neon(Color c, TextureRef tex, float emission) {
  Material m;
  m.color = c;
  m.texture = std::move(tex);
  m.emission = emission;
  return m;
}
}  // namespace

Showcase::Showcase(int extra_blocks) : extra_blocks_(extra_blocks) {
  box_ = share(meshes::box());
  pyramid_ = share(meshes::pyramid());
  ring_ = share(meshes::ring(1.6f, 0.12f, 64, 12));
  // 240 long with 120 texture repeats, and 8 wide with 4, both give 2 units a tile, so the floor
  // squares stay square. Change size and repeats together.
  floor_ = share(meshes::plane(8, 240, 1, {4, 120}));
  sphere_ = share(meshes::sphere(0.5f, 24, 12));
  capsule_ = share(meshes::capsule(0.3f, 1.2f));
  edge_ = share(textures::grid(128, 1, {0.10f, 0.10f, 0.14f, 1}, {1, 1, 1, 1}, 5, 16));
  floor_tex_ = share(textures::grid(128, 1, {0.02f, 0.02f, 0.05f, 1}, {1, 1, 1, 1}, 3, 10));
  bar_ = share(textures::gradient(64, 4, {0.1f, 0.5f, 1.0f, 1}, {0.2f, 1.0f, 0.9f, 1}, false));
  dot_ = share(textures::soft_dot(64, 0.1f));
  stripes_ = share(textures::stripes(64, 4, {1, 1, 1, 1}, {0.15f, 0.15f, 0.2f, 1}, 0.2f, true));
  noise_ = share(textures::noise(128, 7, 4, 4, {0.2f, 0.2f, 0.3f, 1}, {1, 1, 1, 1}));
}

// The time t, in seconds, moves the floor, player, ring, trail and burst; everything else in the
// track scene stands still.
Frame Showcase::frame(int width, int height, float t) const {
  Frame f;
  CameraLens lens;
  lens.fov_y_degrees = 60;
  lens.far_z = 200;
  Vec3 eye{-2.2f, 3.4f, -7.5f};
  f.camera = make_camera_view(eye, look_rotation(Vec3{1.0f, 0.6f, 8} - eye), lens, {0, 0, width, height}, kBackTop,
                              kBackBottom);
  f.fog = {true, kBackBottom, 25, 90};
  f.lighting.sun.direction = {0.4f, -1.0f, 0.6f};
  f.lighting.sun.intensity = 0.7f;
  f.lighting.points.push_back({{0, 2, 2}, kMagenta, 1.5f, 8});
  f.lighting.points.push_back({{2, 2, 12}, kCyan, 1.5f, 10});

  // Floor: dark tiles with glowing seams, scrolling toward the camera.
  Material floor = neon(kPurple, floor_tex_, 0.9f);
  // At t = 0.5 the offset is -1, one whole repeat, so the pattern looks as it did at t = 0.
  floor.texture_offset = {0, -t * 2.0f};
  f.meshes.push_back({floor_, floor, Mat4::trs({0, -0.5f, 100}, {}, Vec3::one())});

  // Side rails.
  for (float x : {-4.1f, 4.1f})
    f.meshes.push_back({box_, neon({kCyan.r * 2, kCyan.g * 2, kCyan.b * 2, 1}, nullptr, 1.5f),
                        Mat4::trs({x, -0.4f, 100}, {}, {0.08f, 0.08f, 240})});

  // Blocks along the track.
  struct B {
    Vec3 p, s;
    Color c;
  };
  // Standing blocks have y = (height - 1) / 2, which puts their bottoms on the floor at -0.5:
  // height 1 sits at 0, height 2 at 0.5, height 3 at 1.
  const B blocks[] = {
      {{-1.5f, 0.0f, 3}, {1, 1, 1}, kCyan},      {{1.5f, 0.5f, 6}, {1, 2, 1}, kMagenta},
      {{-0.5f, 0.0f, 10}, {2, 1, 1}, kYellow},   {{2.5f, 0.0f, 14}, {1, 1, 1}, kCyan},
      {{-2.5f, 1.0f, 18}, {1, 3, 1}, kPurple},   {{0.5f, 0.0f, 24}, {1, 1, 3}, kMagenta},
      {{-1.0f, 0.0f, 32}, {1, 1, 1}, kYellow},   {{2.0f, 0.5f, 40}, {1, 2, 1}, kCyan},
  };
  for (const B& b : blocks) f.meshes.push_back({box_, neon(b.c, edge_, 0.5f), Mat4::trs(b.p, {}, b.s)});
  // Seeded anew on each call, so the extra blocks keep their places from frame to frame.
  Random rng(42);
  for (int i = 0; i < extra_blocks_; ++i) {
    // Braces evaluate left to right, so x, y and z take their draws in a fixed order. Each block
    // uses three draws, so raising the count adds blocks without moving the earlier ones.
    Vec3 p{rng.float_inclusive(-3.5f, 3.5f), rng.float_inclusive(0, 3), rng.float_inclusive(4, 120)};
    Color c = i % 3 == 0 ? kCyan : i % 3 == 1 ? kMagenta : kYellow;
    f.meshes.push_back({box_, neon(c, edge_, 0.5f), Mat4::trs(p, Quat::euler(0, static_cast<float>(i) * 17.0f, 0), {0.7f, 0.7f, 0.7f})});
  }

  // The player: a white-hot cube with a striped skin, tilted mid-jump.
  Material player = neon({1, 1, 1, 1}, stripes_, 0.3f);
  // Replaces the pure white passed to neon() with a slightly blue one.
  player.color = {0.9f, 0.95f, 1.0f, 1};
  f.meshes.push_back({box_, player, Mat4::trs({0, 1.1f, 0}, Quat::euler(0, 0, -25 - t * 90), {0.9f, 0.9f, 0.9f})});

  // A ring arch over the track, spinning slowly.
  Material ring = neon(kMagenta, nullptr, 2.2f);
  f.meshes.push_back({ring_, ring, Mat4::trs({0.5f, 1.6f, 20}, Quat::euler(0, 0, t * 30), Vec3::one())});

  // Pyramids (spikes).
  for (int i = 0; i < 3; ++i)
    f.meshes.push_back({pyramid_, neon(kOrange, nullptr, 0.9f),
                        Mat4::trs({-2.6f + static_cast<float>(i) * 0.9f, -0.1f, 8}, {}, {0.8f, 0.8f, 0.8f})});

  // A glowing orb and a capsule robot.
  f.meshes.push_back({sphere_, neon(kYellow, nullptr, 1.6f), Mat4::trs({3, 2.5f, 28}, {}, {1.2f, 1.2f, 1.2f})});
  f.meshes.push_back({capsule_, neon(kCyan, noise_, 0.4f), Mat4::trs({-3, 0.4f, 12}, {}, Vec3::one())});

  // A translucent glass slab.
  Material glass = neon({0.4f, 0.8f, 1.0f, 0.35f}, nullptr, 0.3f);
  glass.blend = BlendMode::Alpha;
  f.meshes.push_back({box_, glass, Mat4::trs({1.8f, 0.5f, 2}, {}, {0.2f, 2, 2})});

  // Lasers across the track and a wavy trail behind the player.
  f.lines.push_back({{{-4, 0.6f, 16}, {4, 0.6f, 16}}, 0.12f, {1.6f, 0.15f, 0.2f, 1}, std::nullopt, nullptr, false,
                     BlendMode::Additive});
  f.lines.push_back({{{-4, 2.2f, 36}, {4, 1.2f, 36}}, 0.15f, {0.2f, 1.4f, 0.4f, 1}, std::nullopt, nullptr, false,
                     BlendMode::Additive});
  LineDraw trail;
  // 25 points, with k running from 0 at the player to 1 at four units behind. At k = 0 the trail
  // still sways by up to 0.3 sideways with time.
  for (int i = 0; i <= 24; ++i) {
    float k = static_cast<float>(i) / 24.0f;
    trail.points.push_back({std::sin(k * 6 + t * 4) * 0.3f, 1.1f + std::sin(k * 9) * 0.15f, -k * 4});
  }
  trail.width = 0.25f;
  trail.color = {0.3f, 1.2f, 1.5f, 1};
  // Alpha 0 at the far end makes the trail fade out.
  trail.end_color = Color{1.0f, 0.2f, 0.8f, 0};
  f.lines.push_back(trail);

  // Particle burst at the yellow block.
  Random prng(7);
  for (int i = 0; i < 160; ++i) {
    float a = prng.float_inclusive(0, 2 * kPi), e = prng.float_inclusive(-0.6f, 1.2f);
    // The time factor swings between 0.2 and 1.0, so the burst breathes but its radius never
    // reaches zero or turns negative.
    float r = prng.float_inclusive(0.2f, 1.8f) * (0.6f + 0.4f * std::sin(t * 3));
    // A unit vector from turn a and elevation e, so r alone sets the distance. The elevation range
    // of -0.6 to 1.2 throws more particles up than down.
    Vec3 dir{std::cos(a) * std::cos(e), std::sin(e), std::sin(a) * std::cos(e)};
    Color c = i % 2 ? Color{1.0f, 0.7f, 0.15f, 1} : Color{1.0f, 0.25f, 0.6f, 1};
    f.particles.push_back({Vec3{-0.5f, 0.6f, 10} + dir * r, prng.float_inclusive(0.08f, 0.22f), c});
  }

  // Glow sprites on the ring and a soft halo above the orb.
  f.sprites.push_back({{0.5f, 1.6f, 20}, {4.5f, 4.5f}, {1.0f, 0.2f, 0.8f, 0.5f}, dot_, true, 0, {}, BlendMode::Additive});
  f.sprites.push_back({{3, 2.5f, 28}, {4, 4}, {1.0f, 0.8f, 0.2f, 0.45f}, dot_, true, 0, {}, BlendMode::Additive});

  add_hud(f, width, height, t);
  return f;
}

// Positions are in pixels from the bottom-left corner, y going up. Just the progress bar scales
// with the window width; the other items have fixed sizes and margins. Backing plates are pushed
// before what lies on them.
void Showcase::add_hud(Frame& f, int width, int height, float t) const {
  float w = static_cast<float>(width), h = static_cast<float>(height);
  // Song progress bar along the top.
  float bar_w = w * 0.5f;
  // At 1280x720 the bar is 640 wide and starts at (320, 676). Its plate reaches 4 pixels past it
  // on each side.
  Vec2 bar_pos{(w - bar_w) * 0.5f, h - 44};
  f.overlay.push_back(OverlayRect{bar_pos - Vec2{4, 4}, {bar_w + 8, 22}, {0.05f, 0.03f, 0.12f, 0.85f}, nullptr, 11, 2,
                                  {0.3f, 0.9f, 1.0f, 0.9f}, 10, {0.2f, 0.7f, 1.0f, 0.35f}});
  // Half full, to agree with the 50% label beside it.
  f.overlay.push_back(OverlayImage{bar_pos, {bar_w, 14}, {1, 1, 1, 1}, bar_, 0.5f + 0.0f * t, 7});
  f.overlay.push_back(OverlayText{"50%", 18, {0.85f, 0.95f, 1, 1}, TextAlign::Left, {bar_pos.x + bar_w + 16, bar_pos.y + 7}, {}, true});

  // Score and best, top-left.
  f.overlay.push_back(OverlayText{"1280", 44, {1, 1, 1, 1}, TextAlign::Left, {28, h - 40}, {}, true});
  f.overlay.push_back(OverlayText{"Best 4200", 20, {0.75f, 0.55f, 1.0f, 1}, TextAlign::Left, {30, h - 78}, {}});
  // Diamonds, top-right.
  f.overlay.push_back(OverlayRect{{w - 170, h - 60}, {140, 40}, {0.05f, 0.03f, 0.12f, 0.7f}, nullptr, 20, 2,
                                  {1.0f, 0.3f, 0.8f, 0.9f}, 0, {}});
  // Given the same corner and size as the plate above, so the text is centred in it.
  f.overlay.push_back(OverlayText{"\xE2\x97\x86 35", 22, {1.0f, 0.45f, 0.85f, 1}, TextAlign::Center, {w - 170, h - 60}, {140, 40}, true});

  // Power bar, bottom-left.
  f.overlay.push_back(OverlayRect{{28, 28}, {260, 18}, {0.05f, 0.03f, 0.12f, 0.8f}, nullptr, 9, 1.5f,
                                  {1.0f, 0.8f, 0.2f, 0.8f}, 0, {}});
  // Inset 3 pixels from the plate on each side: 260x18 becomes 254x12.
  f.overlay.push_back(OverlayImage{{31, 31}, {254, 12}, {1.0f, 0.75f, 0.15f, 1}, nullptr, 0.72f, 6});
  f.overlay.push_back(OverlayText{"POWER", 14, {1.0f, 0.85f, 0.4f, 1}, TextAlign::Left, {30, 58}, {}, true});

  // A neon button, bottom-right.
  Vec2 btn{w - 228, 28};
  // The corner radius of 32 is half the height, which gives fully round ends. The label below
  // reuses btn and the size, so keep the two sizes equal.
  f.overlay.push_back(OverlayRect{btn, {200, 64}, {0.12f, 0.02f, 0.2f, 0.9f}, nullptr, 32, 3, {1.0f, 0.25f, 0.85f, 1},
                                  18, {1.0f, 0.2f, 0.8f, 0.45f}});
  f.overlay.push_back(OverlayText{"JUMP", 28, {1, 1, 1, 1}, TextAlign::Center, btn, {200, 64}, true});
}

Frame Showcase::side_frame(int width, int height, float t) const {
  Frame f;
  CameraLens lens;
  lens.projection = Projection::Orthographic;
  lens.ortho_half_height = 5;
  lens.near_z = 0.1f;
  lens.far_z = 50;
  f.camera = make_camera_view({0, 0, -10}, {}, lens, {0, 0, width, height}, {0.01f, 0.02f, 0.08f, 1},
                              Color{0.06f, 0.01f, 0.12f, 1});
  // The height is raised to at least 1 so that a zero-height window does not divide by zero.
  float aspect = static_cast<float>(width) / static_cast<float>(std::max(height, 1));
  // Half the visible width in world units, matching the lens half height of 5: about 8.89 at
  // 1280x720. Balls and spikes are placed from it so they follow the window shape.
  float half_w = 5 * aspect;
  // Balls drifting in the plane.
  Random rng(3);
  std::vector<Vec3> balls;
  for (int i = 0; i < 7; ++i) {
    // Keeps one unit from the side edges: 0.3 of sway and a ball radius of 0.4 still leave 0.3.
    // The range needs half_w of at least 1.
    Vec3 p{rng.float_inclusive(-half_w + 1, half_w - 1), rng.float_inclusive(-3.5f, 3.5f), 0};
    p.x += std::sin(t + static_cast<float>(i)) * 0.3f;
    // Stored after the sway, so the aiming line meets the balls where they are drawn.
    balls.push_back(p);
    Color c = i % 2 ? kCyan : kMagenta;
    f.meshes.push_back({sphere_, neon(c, nullptr, 1.2f), Mat4::trs(p, {}, {0.8f, 0.8f, 0.8f})});
    f.sprites.push_back({p, {2.2f, 2.2f}, {c.r, c.g, c.b, 0.35f}, dot_, true, 0, {}, BlendMode::Additive});
  }
  // The aiming line between two balls.
  f.lines.push_back({{balls[0], balls[1]}, 0.12f, {0.6f, 1.4f, 1.6f, 1}, Color{1.4f, 0.3f, 1.2f, 1}, nullptr, false,
                     BlendMode::Additive});
  // Spikes closing in from the edges: pyramids pointing inward.
  for (int i = 0; i < 9; ++i) {
    // Nine rows from -4.5 to 4.5, since 8 * 1.125 = 9, just inside the view's ±5.
    float y = -4.5f + static_cast<float>(i) * 1.125f;
    // The left column turns by -90 degrees and the right one by 90, so both sets of tips face the
    // middle.
    f.meshes.push_back({pyramid_, neon(kOrange, nullptr, 1.0f), Mat4::trs({-half_w + 0.4f, y, 0}, Quat::euler(0, 0, -90), {0.7f, 0.7f, 0.7f})});
    f.meshes.push_back({pyramid_, neon(kOrange, nullptr, 1.0f), Mat4::trs({half_w - 0.4f, y, 0}, Quat::euler(0, 0, 90), {0.7f, 0.7f, 0.7f})});
  }
  f.overlay.push_back(OverlayText{"12", 48, {1, 1, 1, 1}, TextAlign::Center, {static_cast<float>(width) * 0.5f, static_cast<float>(height) - 50}, {}, true});
  return f;
}

}  // namespace bb
