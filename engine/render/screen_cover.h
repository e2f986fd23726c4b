#pragma once
// Whether a flat mesh of two triangles (a quad, as a far backdrop is) covers a camera's whole
// viewport, wholly between its near and far planes: then nothing farther shows anywhere in that
// viewport, and the GL renderer leaves out the camera's background there (it would only be
// rejected, pixel by pixel, by the depth test).

#include <array>

#include "engine/core/math.h"
#include "engine/render/matrix.h"

namespace bb {

/// `triangles`: the mesh's two triangles, three corners each in its index order (model space);
/// they must share an edge. `model_view_projection` takes them to clip space. Unless
/// `double_sided`, only triangles whose corners wind clockwise on screen are drawn, counter-
/// clockwise when `mirrored` (the renderer's culling). False whenever in doubt: corners behind
/// the eye, past the far plane or on it, triangles that do not make one convex quad on screen.
bool quad_covers_viewport(const std::array<Vec3, 6>& triangles, const Mat4& model_view_projection, bool double_sided,
                          bool mirrored);

}  // namespace bb
