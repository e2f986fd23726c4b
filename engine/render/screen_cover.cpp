#include "engine/render/screen_cover.h"

namespace bb {

namespace {

/// Depth (NDC z) a corner must stay below: the background lies on the far plane, z = 1.
constexpr float kFarLimit = 0.9999f;

struct Point {
  float x, y;
};

/// Twice the signed area of a, b, c: positive when they turn counter-clockwise (y up).
float turn(Point a, Point b, Point c) { return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x); }

}  // namespace

bool quad_covers_viewport(const std::array<Vec3, 6>& triangles, const Mat4& model_view_projection, bool double_sided,
                          bool mirrored) {
  std::array<Point, 6> p{};
  for (size_t i = 0; i < 6; ++i) {
    const Vec3 v = triangles[i];
    const Vec4 c = model_view_projection * Vec4{v.x, v.y, v.z, 1};
    // In front of the eye and wholly between the near and far planes (so nothing is clipped).
    if (!(c.w > 0) || !(c.z >= -c.w) || !(c.z <= kFarLimit * c.w)) return false;
    p[i] = {c.x / c.w, c.y / c.w};
  }
  // Both triangles drawn: front faces wind clockwise on screen, or counter-clockwise mirrored.
  for (size_t t = 0; t < 6; t += 3) {
    const float a = turn(p[t], p[t + 1], p[t + 2]);
    if (a == 0) return false;
    if (!double_sided && (mirrored ? a < 0 : a > 0)) return false;
  }
  // The corner of the first triangle that the second lacks, and the one of the second that the
  // first lacks: with the shared edge they are the quad, in order around it.
  auto same = [&](size_t i, size_t j) { return triangles[i] == triangles[j]; };
  int lone_first = -1, lone_second = -1, shared = 0;
  for (size_t i = 0; i < 3; ++i) {
    bool in_second = false, in_first = false;
    for (size_t j = 3; j < 6; ++j) in_second = in_second || same(i, j);
    for (size_t j = 0; j < 3; ++j) in_first = in_first || same(i + 3, j);
    if (!in_second) lone_first = static_cast<int>(i);
    else ++shared;
    if (!in_first) lone_second = static_cast<int>(i + 3);
  }
  if (shared != 2 || lone_first < 0 || lone_second < 0) return false;
  const auto f = static_cast<size_t>(lone_first);
  const Point quad[4] = {p[f], p[(f + 1) % 3], p[static_cast<size_t>(lone_second)], p[(f + 2) % 3]};
  // Convex, all four turns one way; then the quad holds the viewport when it holds its corners.
  float sign = 0;
  for (int i = 0; i < 4; ++i) {
    const float t = turn(quad[i], quad[(i + 1) % 4], quad[(i + 2) % 4]);
    if (t == 0 || (sign != 0 && (t > 0) != (sign > 0))) return false;
    sign = t;
  }
  const Point corners[4] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
  for (const Point c : corners)
    for (int i = 0; i < 4; ++i) {
      const float t = turn(quad[i], quad[(i + 1) % 4], c);
      if (t != 0 && (t > 0) != (sign > 0)) return false;
    }
  return true;
}

}  // namespace bb
