/*
 * Builds vertex and index arrays for simple shapes from cleaned-up sizes and segment counts. Flat
 * faces are separate quads or triangles, round solids come from a profile turned around y, and the
 * torus and the floor are vertex grids. The grid, revolution and disc helpers emit corners in one
 * fixed order whatever way the surface faces, so the builders that use them end with
 * orient_to_normals, which needs the positions, normals and indices to be complete.
 */
#include "engine/render/mesh_builder.h"

#include <algorithm>
#include <cmath>

namespace bb::meshes {

namespace {

// The cap bounds the grids: 256 by 256 cells already make 257 * 257 = 66049 vertices, more than
// 16-bit indices could address.
int clamp_segments(int n, int lo = 3) { return std::clamp(n, lo, 256); }
// Zero, infinity and NaN give the fallback, while -2 gives 2, so the result is above zero as long
// as the fallback is.
float positive(float v, float fallback) {
  v = std::fabs(v);
  return std::isfinite(v) && v > 0 ? v : fallback;
}

uint32_t add_vertex(Mesh& m, Vec3 p, Vec3 n, Vec2 uv) {
  m.positions.push_back(p);
  m.normals.push_back(n);
  m.uvs.push_back(uv);
  return static_cast<uint32_t>(m.positions.size() - 1);
}

/// A flat quad centred at c. s points right and t up as seen from the front (normal side), so that
/// the texture reads unmirrored; in this left-handed world that means cross(s, t) = -normal.
void add_face(Mesh& m, Vec3 c, Vec3 s, Vec3 t, Vec3 normal, Vec2 uv0 = {0, 0}, Vec2 uv1 = {1, 1}) {
  uint32_t a = add_vertex(m, c - s - t, normal, {uv0.x, uv0.y});
  uint32_t b = add_vertex(m, c + s - t, normal, {uv1.x, uv0.y});
  uint32_t d = add_vertex(m, c + s + t, normal, {uv1.x, uv1.y});
  uint32_t e = add_vertex(m, c - s + t, normal, {uv0.x, uv1.y});
  // s and t are half the sides, so triangle a, d, b has cross(2s + 2t, 2s) = 4 * cross(t, s),
  // which lies along the normal. Callers that keep to the rule above need no later flip.
  m.indices.insert(m.indices.end(), {a, d, b, a, e, d});
}

/// Grid of (cols + 1) x (rows + 1) vertices laid out row by row, joined into quads.
void add_grid_indices(Mesh& m, uint32_t base, int cols, int rows) {
  auto stride = static_cast<uint32_t>(cols + 1);
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < cols; ++c) {
      // With cols = 2 the stride is 3, so the first cell has corners 0, 1, 3, 4 and yields
      // triangles 0, 1, 4 and 0, 4, 3.
      uint32_t i0 = base + static_cast<uint32_t>(r) * stride + static_cast<uint32_t>(c);
      uint32_t i1 = i0 + 1, i2 = i0 + stride, i3 = i2 + 1;
      m.indices.insert(m.indices.end(), {i0, i1, i3, i0, i3, i2});
    }
  }
}

/// Surface of revolution around y from a profile of (radius, y, normal-in-profile) points.
/// Degenerate triangles at poles (radius 0) are dropped.
struct ProfilePoint {
  // nr and ny are the normal's parts away from the axis and along it; v is passed to the uv
  // unchanged.
  float radius, y, nr, ny, v;
};
void add_revolution(Mesh& m, const std::vector<ProfilePoint>& profile, int segments) {
  auto base = static_cast<uint32_t>(m.positions.size());
  for (const ProfilePoint& p : profile) {
    // The loop includes s == segments, so the seam is stored twice, with u = 0 and u = 1. A single
    // seam vertex would make the last strip run back across the whole texture.
    for (int s = 0; s <= segments; ++s) {
      float u = static_cast<float>(s) / static_cast<float>(segments);
      float a = u * 2 * kPi;
      float cx = std::cos(a), sz = std::sin(a);
      add_vertex(m, {p.radius * cx, p.y, p.radius * sz}, Vec3{p.nr * cx, p.ny, p.nr * sz}.normalized(), {u, p.v});
    }
  }
  auto stride = static_cast<uint32_t>(segments + 1);
  for (size_t r = 0; r + 1 < profile.size(); ++r) {
    for (int s = 0; s < segments; ++s) {
      uint32_t i0 = base + static_cast<uint32_t>(r) * stride + static_cast<uint32_t>(s);
      uint32_t i1 = i0 + 1, i2 = i0 + stride, i3 = i2 + 1;
      // At a pole the whole ring falls on one point. Only the triangle with two corners on that
      // ring loses its area and is skipped; the one with a single corner there is kept.
      if (profile[r].radius > 0) m.indices.insert(m.indices.end(), {i0, i1, i3});
      if (profile[r + 1].radius > 0) m.indices.insert(m.indices.end(), {i0, i3, i2});
    }
  }
}

// The rim has vertices of its own because the cylinder's side needs outward normals at the same
// places; shared ones would shade the edge as if it were round.
void add_disc(Mesh& m, float radius, float y, bool up, int segments) {
  Vec3 n = up ? Vec3{0, 1, 0} : Vec3{0, -1, 0};
  uint32_t centre = add_vertex(m, {0, y, 0}, n, {0.5f, 0.5f});
  for (int s = 0; s <= segments; ++s) {
    float a = static_cast<float>(s) / static_cast<float>(segments) * 2 * kPi;
    float c = std::cos(a), sn = std::sin(a);
    add_vertex(m, {radius * c, y, radius * sn}, n, {0.5f + 0.5f * c, 0.5f + 0.5f * sn});
  }
  for (int s = 0; s < segments; ++s) {
    auto i = centre + 1 + static_cast<uint32_t>(s);
    // This order faces down, since cross(+x, +z) is -y in these coordinates. The upper disc
    // therefore relies on orient_to_normals to turn it over.
    m.indices.insert(m.indices.end(), {centre, i, i + 1});
  }
}

}  // namespace

// Compares each triangle's cross product with the sum of its vertex normals and swaps two corners
// when they oppose. Triangles with an index out of range, and meshes without one normal per
// vertex, are left alone. A product of 0, as from a triangle without area, changes nothing.
void orient_to_normals(Mesh& m) {
  if (m.normals.size() != m.positions.size()) return;
  for (size_t t = 0; t + 2 < m.indices.size(); t += 3) {
    uint32_t a = m.indices[t], b = m.indices[t + 1], c = m.indices[t + 2];
    if (a >= m.positions.size() || b >= m.positions.size() || c >= m.positions.size()) continue;
    Vec3 face = cross(m.positions[b] - m.positions[a], m.positions[c] - m.positions[a]);
    Vec3 n = m.normals[a] + m.normals[b] + m.normals[c];
    if (dot(face, n) < 0) std::swap(m.indices[t + 1], m.indices[t + 2]);
  }
}

Mesh box(Vec3 size) {
  Vec3 h{positive(size.x, 1) * 0.5f, positive(size.y, 1) * 0.5f, positive(size.z, 1) * 0.5f};
  Mesh m;
  m.positions.reserve(24);
  add_face(m, {0, 0, -h.z}, {h.x, 0, 0}, {0, h.y, 0}, {0, 0, -1});   // front
  add_face(m, {0, 0, h.z}, {-h.x, 0, 0}, {0, h.y, 0}, {0, 0, 1});    // back
  add_face(m, {h.x, 0, 0}, {0, 0, h.z}, {0, h.y, 0}, {1, 0, 0});     // right
  add_face(m, {-h.x, 0, 0}, {0, 0, -h.z}, {0, h.y, 0}, {-1, 0, 0});  // left
  add_face(m, {0, h.y, 0}, {h.x, 0, 0}, {0, 0, h.z}, {0, 1, 0});     // top
  add_face(m, {0, -h.y, 0}, {h.x, 0, 0}, {0, 0, -h.z}, {0, -1, 0});  // bottom
  return m;
}

Mesh pyramid() {
  Mesh m;
  const Vec3 apex{0, 0.5f, 0};
  const Vec3 corners[4] = {{-0.5f, -0.5f, -0.5f}, {0.5f, -0.5f, -0.5f}, {0.5f, -0.5f, 0.5f}, {-0.5f, -0.5f, 0.5f}};
  for (int i = 0; i < 4; ++i) {
    Vec3 a = corners[i], b = corners[(i + 1) % 4];
    Vec3 n = cross(b - a, apex - a).normalized();
    Vec3 mid = (a + b) * 0.5f;
    // The middle of a base edge lies outwards from the origin, so a normal pointing against it is
    // flipped. For the first edge the cross product is (0, -0.5, 1) and mid is (0, -0.5, -0.5);
    // their dot is -0.25, so n turns to face -z and up.
    if (dot(n, mid) < 0) n = -n;
    uint32_t ia = add_vertex(m, a, n, {0, 0});
    uint32_t ib = add_vertex(m, b, n, {1, 0});
    uint32_t ic = add_vertex(m, apex, n, {0.5f, 1});
    m.indices.insert(m.indices.end(), {ia, ib, ic});
  }
  add_face(m, {0, -0.5f, 0}, {0.5f, 0, 0}, {0, 0, -0.5f}, {0, -1, 0});
  orient_to_normals(m);
  return m;
}

Mesh ring(float major_radius, float minor_radius, int major_segments, int minor_segments) {
  float R = positive(major_radius, 0.5f), r = positive(minor_radius, 0.1f);
  int nu = clamp_segments(major_segments), nv = clamp_segments(minor_segments);
  Mesh m;
  for (int j = 0; j <= nv; ++j) {
    float v = static_cast<float>(j) / static_cast<float>(nv);
    float b = v * 2 * kPi;
    for (int i = 0; i <= nu; ++i) {
      float u = static_cast<float>(i) / static_cast<float>(nu);
      float a = u * 2 * kPi;
      Vec3 dir{std::cos(a), std::sin(a), 0};
      // b turns around the tube, from dir towards +z. Both parts are perpendicular, so n has unit
      // length and n * r ends on the tube's surface.
      Vec3 n = dir * std::cos(b) + Vec3{0, 0, std::sin(b)};
      add_vertex(m, dir * R + n * r, n.normalized(), {u, v});
    }
  }
  add_grid_indices(m, 0, nu, nv);
  orient_to_normals(m);
  return m;
}

Mesh capsule(float radius, float height, int segments, int cap_rings) {
  float r = positive(radius, 0.5f);
  // Raising the height to the diameter keeps half_body from going negative: radius 0.5 with height
  // 0.4 gives h = 1, half_body = 0 and a plain sphere.
  float h = std::max(positive(height, 2 * r), 2 * r);
  int seg = clamp_segments(segments);
  int rings = clamp_segments(cap_rings, 1);
  float half_body = h * 0.5f - r;
  std::vector<ProfilePoint> profile;
  // From the bottom pole up to the top pole; v runs 0..1 along the height.
  for (int i = 0; i <= rings; ++i) {
    float t = -kPi * 0.5f + static_cast<float>(i) / static_cast<float>(rings) * kPi * 0.5f;
    float y = -half_body + r * std::sin(t);
    profile.push_back({r * std::cos(t), y, std::cos(t), std::sin(t), (y + h * 0.5f) / h});
  }
  // Starts again at angle 0, so the equator is stored twice, and the band between the two rings is
  // the straight wall.
  for (int i = 0; i <= rings; ++i) {
    float t = static_cast<float>(i) / static_cast<float>(rings) * kPi * 0.5f;
    float y = half_body + r * std::sin(t);
    profile.push_back({r * std::cos(t), y, std::cos(t), std::sin(t), (y + h * 0.5f) / h});
  }
  // The cosine of a rounded quarter turn can leave a tiny radius, and add_revolution skips pole
  // triangles only at exactly 0.
  profile.front().radius = 0;
  profile.back().radius = 0;
  Mesh m;
  add_revolution(m, profile, seg);
  orient_to_normals(m);
  return m;
}

Mesh quad() {
  Mesh m;
  add_face(m, {0, 0, 0}, {0.5f, 0, 0}, {0, 0.5f, 0}, {0, 0, -1});
  return m;
}

Mesh sphere(float radius, int segments, int rings) {
  float r = positive(radius, 0.5f);
  int seg = clamp_segments(segments);
  // Two rings are the least that work: pole, equator, pole. With one, both profile points would be
  // poles and every triangle would be dropped.
  int rg = clamp_segments(rings, 2);
  std::vector<ProfilePoint> profile;
  for (int i = 0; i <= rg; ++i) {
    float v = static_cast<float>(i) / static_cast<float>(rg);
    float t = -kPi * 0.5f + v * kPi;
    profile.push_back({r * std::cos(t), r * std::sin(t), std::cos(t), std::sin(t), v});
  }
  profile.front().radius = 0;
  profile.back().radius = 0;
  Mesh m;
  add_revolution(m, profile, seg);
  orient_to_normals(m);
  return m;
}

Mesh cylinder(float radius, float height, int segments) {
  float r = positive(radius, 0.5f), h = positive(height, 1.0f);
  int seg = clamp_segments(segments);
  Mesh m;
  add_revolution(m, {{r, -h * 0.5f, 1, 0, 0}, {r, h * 0.5f, 1, 0, 1}}, seg);
  add_disc(m, r, h * 0.5f, true, seg);
  add_disc(m, r, -h * 0.5f, false, seg);
  orient_to_normals(m);
  return m;
}

Mesh plane(float width, float depth, int cells, Vec2 uv_tiles) {
  float w = positive(width, 10), d = positive(depth, 10);
  int n = std::clamp(cells, 1, 256);
  Mesh m;
  for (int j = 0; j <= n; ++j) {
    float v = static_cast<float>(j) / static_cast<float>(n);
    for (int i = 0; i <= n; ++i) {
      float u = static_cast<float>(i) / static_cast<float>(n);
      add_vertex(m, {(u - 0.5f) * w, 0, (v - 0.5f) * d}, {0, 1, 0}, {u * uv_tiles.x, v * uv_tiles.y});
    }
  }
  add_grid_indices(m, 0, n, n);
  // The grid runs along +x and then +z, which winds it facing down, so this pass turns the
  // triangles to face +y.
  orient_to_normals(m);
  return m;
}

}  // namespace bb::meshes
