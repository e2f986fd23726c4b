/*
 * Turns loose points into a convex counter-clockwise outline, or into nothing when they cannot
 * make one. Near points are merged, the rest are sorted by x and hulled as a lower and then an
 * upper chain, and the result is checked for corner count and area.
 */
#include "engine/physics/polygon2d.h"

#include <algorithm>
#include <cmath>

namespace bb::physics_detail {

namespace {
// Positive when o, a, b turn left: (0,0), (1,0), (1,1) gives 1.
float cross(Vec2 o, Vec2 a, Vec2 b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }
}  // namespace

std::optional<std::vector<Vec2>> convex_polygon(const std::vector<Vec2>& points, float weld, float min_area) {
  std::vector<Vec2> unique;
  for (Vec2 p : points) {
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) return std::nullopt;
    // The first point of a close group is kept; later ones are dropped, not averaged.
    bool near = std::any_of(unique.begin(), unique.end(), [&](Vec2 q) { return (p - q).length() < weld; });
    if (!near) unique.push_back(p);
  }
  if (unique.size() < 3) return std::nullopt;

  // Andrew's monotone chain; popping on cross <= 0 also removes collinear points.
  std::sort(unique.begin(), unique.end(), [](Vec2 a, Vec2 b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
  std::vector<Vec2> hull(2 * unique.size());
  std::size_t k = 0;
  for (Vec2 p : unique) {
    while (k >= 2 && cross(hull[k - 2], hull[k - 1], p) <= 0) --k;
    hull[k++] = p;
  }
  // Walks back from the last but one point, as the last is already on the hull; lower keeps this
  // chain from popping the finished one.
  for (std::size_t i = unique.size() - 1, lower = k + 1; i-- > 0;) {
    Vec2 p = unique[i];
    while (k >= lower && cross(hull[k - 2], hull[k - 1], p) <= 0) --k;
    hull[k++] = p;
  }
  hull.resize(k - 1);  // the last point repeats the first
  if (hull.size() < 3 || hull.size() > static_cast<std::size_t>(kMaxPolygonPoints)) return std::nullopt;

  float area = 0;
  for (std::size_t i = 0; i < hull.size(); ++i) {
    Vec2 a = hull[i], b = hull[(i + 1) % hull.size()];
    area += a.x * b.y - a.y * b.x;
  }
  // The sum is twice the area: a unit square gives 2.
  if (area * 0.5f < min_area) return std::nullopt;
  return hull;
}

}  // namespace bb::physics_detail
