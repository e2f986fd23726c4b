#include "game/track/enable_child_time.h"

#include "engine/core/object.h"

namespace bb::game {

void EnableChildTime::on_enable() {
  sibling = 0;
  schedule("Enable", 0, time, [this] { Enable(); });
}

void EnableChildTime::Enable() {
  const auto& children = object().children();
  // A negative index (set by the scene) has no child either.
  if (sibling < 0 || static_cast<size_t>(sibling) >= children.size()) {
    cancel_all_schedules();
    return;
  }
  children[static_cast<size_t>(sibling)]->set_active(true);
  ++sibling;
}

}  // namespace bb::game
