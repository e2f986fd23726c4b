/*
 * Runs one countdown per object, ending in destruction or hiding.
 */
#include "game/track/destroy_object_sec.h"

#include "engine/core/object.h"
#include "engine/core/scene.h"

namespace bb::game {

void DestroyObjectSec::on_enable() {
  // A copy starts with this flag false, so it counts afresh.
  if (enabled_once_) return;
  enabled_once_ = true;
  if (Disable) start_sequence("DisableYield", DisableYield());
  else scene().destroy(object(), time);
}

Sequence DestroyObjectSec::DisableYield() {
  co_await wait(time);
  object().set_active(false);
}

}  // namespace bb::game
