#pragma once
// The LineRenderer component: a glowing ribbon through its positions (a laser, an aiming line).
// Positions are world points, or points in the object's local space when use_world_space is false.
// Fewer than two positions draw nothing.

#include <optional>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/material.h"
#include "engine/render/render_component.h"
#include "engine/render/texture.h"

namespace bb {

class LineRenderer final : public RenderComponentOf<LineRenderer> {
 public:
  /// The most positions a line keeps (set_position_count clamps to it).
  static constexpr int kMaxPositions = 4096;

  std::vector<Vec3> positions;
  /// World units across the ribbon.
  float width = 0.1f;
  Color color{1, 1, 1, 1};
  /// When set, the colour blends from color at the first position to end_color at the last.
  std::optional<Color> end_color;
  bool use_world_space = true;
  /// Join the last position back to the first.
  bool loop = false;
  /// nullptr: the built-in glowing profile.
  TextureRef texture;
  BlendMode blend = BlendMode::Additive;

  int position_count() const { return static_cast<int>(positions.size()); }
  /// Resizes the list (new positions at the origin); negative counts give 0, large ones kMaxPositions.
  void set_position_count(int n);
  /// Sets one position; an index outside 0..position_count()-1 is ignored.
  void set_position(int index, Vec3 p);
  /// One position, or the origin for an index out of range.
  Vec3 position(int index) const;
};

}  // namespace bb
