#include "content/main/skin_faces.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>

#include "game/skins/tex_anim_handler.h"

namespace bb::content {

namespace {

constexpr int kSize = 128;

// A face being drawn: shapes are coverage-blended over what is there (anti-aliased edges),
// with coordinates in pixels from the top-left corner.
class Face {
 public:
  explicit Face(Color background, Color rim) : tex_(kSize, kSize, background) {
    tex_.mipmaps = true;
    // The neon rim of the block face, fading inward.
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x) {
        const float edge = static_cast<float>(std::min(std::min(x, y), std::min(kSize - 1 - x, kSize - 1 - y)));
        const float a = edge < 4 ? 1.0f : std::exp(-(edge - 4) / 5.0f) * 0.7f;
        blend(x, y, rim, a);
      }
  }

  /// Anything: coverage from a signed distance (negative inside).
  template <class Dist>
  void shape(Color c, Dist dist) {
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x) {
        const float d = dist(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
        blend(x, y, c, std::clamp(0.5f - d, 0.0f, 1.0f));
      }
  }
  void disc(float cx, float cy, float r, Color c) {
    shape(c, [=](float x, float y) { return std::hypot(x - cx, y - cy) - r; });
  }
  void ellipse(float cx, float cy, float rx, float ry, Color c, float turn_deg = 0) {
    const float a = turn_deg * 3.14159265f / 180.0f, ca = std::cos(a), sa = std::sin(a);
    shape(c, [=](float x, float y) {
      const float dx = x - cx, dy = y - cy;
      const float u = (dx * ca + dy * sa) / rx, v = (-dx * sa + dy * ca) / ry;
      return (std::sqrt(u * u + v * v) - 1.0f) * std::min(rx, ry);
    });
  }
  void box(float x0, float y0, float x1, float y1, Color c, float radius = 0) {
    const float cx = (x0 + x1) / 2, cy = (y0 + y1) / 2, hx = (x1 - x0) / 2 - radius, hy = (y1 - y0) / 2 - radius;
    shape(c, [=](float x, float y) {
      const float qx = std::fabs(x - cx) - hx, qy = std::fabs(y - cy) - hy;
      return std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - radius;
    });
  }
  void line(float x0, float y0, float x1, float y1, float width, Color c) {
    shape(c, [=](float x, float y) {
      const float vx = x1 - x0, vy = y1 - y0, wx = x - x0, wy = y - y0;
      const float t = std::clamp((wx * vx + wy * vy) / std::max(vx * vx + vy * vy, 1e-6f), 0.0f, 1.0f);
      return std::hypot(wx - vx * t, wy - vy * t) - width / 2;
    });
  }
  /// An arc of the circle (cx, cy, r) from angle a0 to a1 (degrees, 0 to the right, 90 down).
  void arc(float cx, float cy, float r, float a0, float a1, float width, Color c) {
    constexpr int kSteps = 24;
    for (int i = 0; i < kSteps; ++i) {
      const float t0 = (a0 + (a1 - a0) * static_cast<float>(i) / kSteps) * 3.14159265f / 180.0f;
      const float t1 = (a0 + (a1 - a0) * static_cast<float>(i + 1) / kSteps) * 3.14159265f / 180.0f;
      line(cx + r * std::cos(t0), cy + r * std::sin(t0), cx + r * std::cos(t1), cy + r * std::sin(t1), width, c);
    }
  }
  /// A soft glow around a point.
  void glow(float cx, float cy, float r, Color c) {
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x) {
        const float d = std::hypot(static_cast<float>(x) + 0.5f - cx, static_cast<float>(y) + 0.5f - cy) / r;
        if (d < 1) blend(x, y, c, (1 - d) * (1 - d) * c.a);
      }
  }
  /// Rows of cells ('X' filled) scaled to `cell` pixels, the grid centred at (cx, cy).
  void pixels(const std::array<std::string_view, 8>& rows, float cx, float cy, float cell, Color c) {
    const float w = static_cast<float>(rows[0].size()) * cell, h = static_cast<float>(rows.size()) * cell;
    for (size_t r = 0; r < rows.size(); ++r)
      for (size_t k = 0; k < rows[r].size(); ++k)
        if (rows[r][k] == 'X') {
          const float x0 = cx - w / 2 + static_cast<float>(k) * cell, y0 = cy - h / 2 + static_cast<float>(r) * cell;
          box(x0 + 0.5f, y0 + 0.5f, x0 + cell - 0.5f, y0 + cell - 0.5f, c, 1.5f);
        }
  }

  TextureRef done() { return share(std::move(tex_)); }

 private:
  void blend(int x, int y, Color c, float a) {
    if (a <= 0) return;
    const Color o = tex_.get(x, y);
    a *= c.a;
    tex_.set(x, y, {o.r + (c.r - o.r) * a, o.g + (c.g - o.g) * a, o.b + (c.b - o.b) * a, 1});
  }
  Texture tex_;
};

constexpr Color kInk{0.02f, 0.02f, 0.05f, 1};
constexpr Color kWhite{1, 1, 1, 1};

// 0 "Mr . Thumper": a friendly cyan robot with square eyes and a speaker grille; it glances
// aside and blinks.
TextureRef thumper(int frame) {
  const Color cyan{0.1f, 0.95f, 1.0f, 1};
  Face f({0.02f, 0.13f, 0.18f, 1}, cyan);
  f.box(20, 16, 108, 112, {0.05f, 0.25f, 0.32f, 1}, 14);
  const float look = frame == 1 ? 7.0f : 0.0f;
  for (float ex : {42.0f, 86.0f}) {
    if (frame == 2) {
      f.box(ex - 15, 50, ex + 15, 56, cyan, 3);
    } else {
      f.glow(ex, 52, 24, {cyan.r, cyan.g, cyan.b, 0.6f});
      f.box(ex - 15, 36, ex + 15, 68, {0.85f, 1, 1, 1}, 6);
      f.box(ex - 6 + look, 46, ex + 6 + look, 60, kInk, 3);
    }
  }
  for (int i = 0; i < 5; ++i) {
    const float x = 34.0f + static_cast<float>(i) * 13.0f;
    f.box(x, 84, x + 8, 100, cyan, 3);
  }
  return f.done();
}

// 1 "Evil Robot": a red visor with a scanning light sweeping across it, angry brows and a zigzag
// mouth.
TextureRef evil_robot(int frame) {
  const Color red{1.0f, 0.12f, 0.2f, 1};
  Face f({0.12f, 0.01f, 0.03f, 1}, red);
  f.line(22, 26, 56, 40, 8, red);
  f.line(106, 26, 72, 40, 8, red);
  f.box(16, 46, 112, 74, kInk, 12);
  const float sweep[] = {28, 46, 64, 82, 100};
  const float x = sweep[std::clamp(frame, 0, 4)];
  f.glow(x, 60, 30, {1, 0.2f, 0.25f, 0.9f});
  f.box(x - 9, 53, x + 9, 67, {1, 0.75f, 0.7f, 1}, 5);
  for (int i = 0; i < 6; ++i) {
    const float x0 = 24.0f + static_cast<float>(i) * 14.0f;
    f.line(x0, i % 2 ? 86.0f : 100.0f, x0 + 14, i % 2 ? 100.0f : 86.0f, 6, red);
  }
  return f.done();
}

// 2 "Eye": one great eyeball whose pupil looks around, and a blink.
TextureRef eye(int frame) {
  const Color violet{0.62f, 0.32f, 1.0f, 1};
  Face f({0.06f, 0.02f, 0.14f, 1}, violet);
  f.glow(64, 64, 62, {0.62f, 0.32f, 1.0f, 0.6f});
  f.disc(64, 64, 46, {0.97f, 0.95f, 1, 1});
  if (frame == 6) {
    f.disc(64, 64, 46, {0.3f, 0.12f, 0.52f, 1});  // the lid
    f.arc(64, 44, 30, 40, 140, 6, violet);          // the closed lashes
    return f.done();
  }
  const float look[6][2] = {{0, 0}, {-16, 0}, {-11, -11}, {0, -16}, {16, 0}, {0, 15}};
  const float px = 64 + look[frame][0], py = 64 + look[frame][1];
  f.disc(px, py, 22, {0.85f, 0.15f, 0.75f, 1});
  f.disc(px, py, 11, kInk);
  f.disc(px + 7, py - 8, 5, kWhite);
  return f.done();
}

// 3 "Smiley": a golden grin that winks.
TextureRef smiley(int frame) {
  const Color gold{1.0f, 0.84f, 0.3f, 1};
  Face f({0.14f, 0.09f, 0.01f, 1}, gold);
  f.disc(64, 64, 52, gold);
  f.disc(64, 64, 47, {1, 0.9f, 0.35f, 1});
  f.ellipse(44, 50, 7, 12, kInk);
  if (frame == 1) f.arc(84, 52, 9, 200, 340, 6, kInk);
  else f.ellipse(84, 50, 7, 12, kInk);
  f.arc(64, 64, 30, 20, 160, 8, kInk);
  if (frame == 1) f.ellipse(64, 92, 12, 6, {0.85f, 0.2f, 0.3f, 1});
  return f.done();
}

// 4 "Ayylien": a green head with great dark almond eyes; its antenna pulses, it blinks and says "o".
TextureRef alien(int frame) {
  const Color green{0.35f, 1.0f, 0.45f, 1};
  Face f({0.01f, 0.1f, 0.04f, 1}, green);
  const float pulse[] = {0.35f, 0.7f, 1.0f, 0.7f, 0.35f, 0.2f};
  f.line(64, 30, 64, 14, 4, green);
  f.glow(64, 13, 16, {0.6f, 1, 0.6f, pulse[frame]});
  f.disc(64, 13, 5, {0.8f, 1, 0.8f, 1});
  f.ellipse(64, 70, 44, 48, {0.2f, 0.7f, 0.3f, 1});
  for (int side : {-1, 1}) {
    const float ex = 64.0f + static_cast<float>(side) * 20.0f;
    if (frame == 3) {
      f.line(ex - 12, 66, ex + 12, 62 + static_cast<float>(side) * 2, 5, kInk);
    } else {
      f.ellipse(ex, 64, 17, 10, kInk, static_cast<float>(side) * 28.0f);
      f.disc(ex - 4 + static_cast<float>(frame % 3) * 3, 60, 3.5f, {0.7f, 1, 0.75f, 1});
    }
  }
  if (frame >= 4) f.ellipse(64, 96, 6, 7, kInk);
  else f.line(56, 96, 72, 96, 4, kInk);
  return f.done();
}

// 5 "Invader": a pixel creature from the dark whose tentacles swap with every step.
TextureRef invader(int frame) {
  const Color magenta{1.0f, 0.2f, 0.85f, 1};
  Face f({0.08f, 0.01f, 0.1f, 1}, magenta);
  const std::array<std::string_view, 8> a = {"....XXX....", "..XXXXXXX..", ".XX.XXX.XX.", ".XXXXXXXXX.",
                                             "..XX.X.XX..", "..X.X.X.X..", ".X.X...X.X.", "X.........X"};
  const std::array<std::string_view, 8> b = {"....XXX....", "..XXXXXXX..", ".XXX.X.XXX.", ".XXXXXXXXX.",
                                             "..XX.X.XX..", "..X.X.X.X..", "X..X...X..X", ".X.......X."};
  f.glow(64, 62, 60, {1, 0.2f, 0.85f, 0.35f});
  f.pixels(frame == 0 ? a : b, 64, 64, 9.5f, magenta);
  return f.done();
}

// 6 "Zombie": a pale green face with a stitched brow, one staring eye, one sleepy one, and a jaw
// that drops.
TextureRef zombie(int frame) {
  const Color moss{0.6f, 0.85f, 0.45f, 1};
  Face f({0.05f, 0.08f, 0.04f, 1}, moss);
  f.box(18, 18, 110, 110, {0.42f, 0.6f, 0.35f, 1}, 16);
  f.line(28, 30, 84, 38, 4, kInk);
  for (int i = 0; i < 5; ++i) {
    const float x = 34.0f + static_cast<float>(i) * 11.0f, y = 31.0f + static_cast<float>(i) * 1.5f;
    f.line(x, y - 6, x + 2, y + 6, 3, kInk);
  }
  f.disc(44, 58, 14, {0.95f, 0.95f, 0.8f, 1});
  f.disc(47, 60, 5, {0.8f, 0.1f, 0.1f, 1});
  const float lid = frame == 1 ? 62.0f : 56.0f;
  f.disc(86, 60, 10, {0.95f, 0.95f, 0.8f, 1});
  f.box(74, 46, 98, lid, {0.42f, 0.6f, 0.35f, 1}, 2);
  f.disc(86, 63, 3.5f, kInk);
  const float jaw = frame == 1 ? 22.0f : 10.0f;
  f.box(36, 84, 92, 84 + jaw, kInk, 4);
  for (int i = 0; i < 4; ++i) {
    const float x = 42.0f + static_cast<float>(i) * 13.0f;
    f.box(x, 84, x + 7, 91, {0.95f, 0.95f, 0.8f, 1}, 1);
  }
  return f.done();
}

using Painter = TextureRef (*)(int);
constexpr Painter kPainters[] = {thumper, evil_robot, eye, smiley, alien, invader, zombie};
constexpr int kFrames[] = {3, 5, 7, 2, 6, 2, 2};

}  // namespace

const std::vector<TextureRef>& skin_frames(int skin) {
  static const std::array<std::vector<TextureRef>, 7> all = [] {
    std::array<std::vector<TextureRef>, 7> made;
    for (size_t k = 0; k < made.size(); ++k)
      for (int i = 0; i < kFrames[k]; ++i) {
        // Drawn the first time a frame is shown: a run without a window never draws one.
        Texture t = Texture::made_later(kSize, kSize, [k, i] { return *kPainters[k](i); });
        t.mipmaps = true;
        made[k].push_back(share(std::move(t)));
      }
    return made;
  }();
  static const std::vector<TextureRef> none;
  return skin >= 0 && skin < 7 ? all[static_cast<size_t>(skin)] : none;
}

void give_faces(game::TexAnimHandler& h) {
  h.Robot = skin_frames(0);
  h.EvilRobot = skin_frames(1);
  h.EyeTexures = skin_frames(2);
  h.SmileTexures = skin_frames(3);
  h.Alein = skin_frames(4);
  h.EvilSkull = skin_frames(5);
  h.Zombie = skin_frames(6);
}

}  // namespace bb::content
