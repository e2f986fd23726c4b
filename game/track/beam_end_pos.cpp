/*
 * Eases the object toward a fixed x and its root's current height, starting over from x = 0
 * whenever it is enabled.
 */
#include "game/track/beam_end_pos.h"

#include "engine/core/object.h"
#include "engine/core/time.h"

namespace bb::game {

void BeamEndPos::on_enable() { object().set_position({0, object().root().position().y, 0}); }

void BeamEndPos::on_frame() {
  const Vec3 p = object().position();
  const Vec3 goal{kReach, object().root().position().y, p.z};
  // Height passes through the same lerp as x, while z keeps its current value.
  object().set_position(lerp(p, goal, factor(kRate * time().delta())));
}

}  // namespace bb::game
