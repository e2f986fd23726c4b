/*
 * Starts a timed hide on every enabling; unlike DestroyObjectSec, it has no once-only flag.
 */
#include "game/track/disable_at_start.h"

#include "engine/core/object.h"

namespace bb::game {

void DisableAtStart::on_enable() { start_sequence("DisableObj", DisableObj()); }

Sequence DisableAtStart::DisableObj() {
  co_await wait(time);
  object().set_active(false);
}

}  // namespace bb::game
