/*
 * Draws one height at start from looks_random(), leaving x and z as they were.
 */
#include "game/track/position_start.h"

#include "engine/core/object.h"
#include "engine/core/random.h"

namespace bb::game {

void PositionStart::on_start() {
  const Vec3 p = object().position();
  object().set_position({p.x, looks_random().float_inclusive(min, max), p.z});
}

}  // namespace bb::game
