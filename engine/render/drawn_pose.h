#pragma once
// What a rendering component is drawn from: its world pose at the rules' last two states, and the
// pose it was last drawn at. See docs/engine.md, "Drawn frames".

#include <cstdint>

#include "engine/core/math.h"

namespace bb {

struct Pose {
  Vec3 position{};
  Quat rotation{};
  Vec3 scale = Vec3::one();
};

/// Runtime state of a rendering component (a copy starts without it).
struct DrawnState {
  Pose previous, current;
  /// The pose of the last drawn frame.
  Pose drawn;
  /// The render system's state number of `current`; 0: never taken.
  uint64_t state = 0;
  /// The world pose after the last two fixed steps, and the number of the later one (0: none).
  Pose step_before, step_after;
  uint64_t step = 0;
};

}  // namespace bb
