#pragma once
// SafePalette: with "SafePalette" = 1, what can end a run (pieces tagged "Cubes2" and "Obstacle")
// shows in orange and what is safe to touch (rings and gates, tagged "Cubes") in sky blue: two
// colours told apart with every common colour-vision deficiency. Off, nothing is touched.

#include "engine/core/behaviour.h"
#include "engine/core/math.h"

namespace bb::game {

class SafePalette : public BehaviourOf<SafePalette> {
 public:
  static constexpr Color kDeadly{0.95f, 0.55f, 0.0f, 1};
  static constexpr Color kSafe{0.35f, 0.72f, 0.95f, 1};

  void on_frame() override;
};

}  // namespace bb::game
