/*
 * Guards the ribbon's position list, so resizing and indexed access tolerate counts and indices
 * out of range.
 */
#include "engine/render/line_renderer.h"

#include <algorithm>

namespace bb {

// Clamping before the cast keeps a negative count from becoming a huge size_t.
void LineRenderer::set_position_count(int n) { positions.resize(static_cast<size_t>(std::clamp(n, 0, kMaxPositions))); }

void LineRenderer::set_position(int index, Vec3 p) {
  if (index < 0 || index >= position_count()) return;
  positions[static_cast<size_t>(index)] = p;
}

Vec3 LineRenderer::position(int index) const {
  if (index < 0 || index >= position_count()) return {};
  return positions[static_cast<size_t>(index)];
}

}  // namespace bb
