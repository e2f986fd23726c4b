#pragma once
// CeilingWall: the wall under a ceiling block's ceiling, which only the character running upside
// down passes. Random pieces must not stand where the character has to be on the ceiling (a ring
// or a gate's button down below would close the way), so the wall stands only where the block
// can keep them off: when the block starts with no row holding the spawner back, it holds the
// spawner itself ("RowSpawned" = 1, as a row does) for `hold` seconds and shows its wall; when a
// row already holds it (and will let it go at a moment of its own), the wall stays hidden and the
// ceiling is a plain one.

#include "engine/core/behaviour.h"

namespace bb::game {

class CeilingWall : public BehaviourOf<CeilingWall> {
 public:
  float hold = 6.5f;  ///< seconds of game time the spawner's pieces are held back

  void on_start() override;

 private:
  Sequence WallHold();
};

}  // namespace bb::game
