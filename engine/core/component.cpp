/*
 * Reaches the scene and engine through the owning object, and tells the scene when a component is
 * switched.
 */
#include "engine/core/component.h"

#include "engine/core/object.h"
#include "engine/core/scene.h"

namespace bb {

Scene& Component::scene() const { return owner_->scene(); }
Engine& Component::engine() const { return owner_->scene().engine(); }

void Component::set_enabled(bool on) {
  if (enabled_ == on) return;
  enabled_ = on;
  // A component without an owner just keeps the flag.
  if (owner_) owner_->scene().on_enabled_changed(*this);
}

bool Component::active_and_enabled() const {
  return enabled_ && attached_ && owner_ && owner_->active() && !owner_->destroyed();
}

}  // namespace bb
