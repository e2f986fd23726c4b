#pragma once
// Internal: turns collider points into a polygon Box2D accepts without tripping its asserts.

#include <optional>
#include <vector>

#include "engine/core/math.h"

namespace bb::physics_detail {

constexpr int kMaxPolygonPoints = 8;  // Box2D's b2_maxPolygonVertices

/// The convex hull of points, counter-clockwise, with points closer than `weld` merged and
/// collinear points dropped. Empty when the points are not finite, are more than
/// kMaxPolygonPoints after hulling, or enclose less than `min_area`.
std::optional<std::vector<Vec2>> convex_polygon(const std::vector<Vec2>& points, float weld, float min_area);

}  // namespace bb::physics_detail
