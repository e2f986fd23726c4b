/*
 * Puts a control on the UiSystem's touch-zone list when it becomes active and takes it off on
 * deactivation, detachment or destruction.
 */
#include "engine/ui/touch_zone_control.h"

#include "engine/core/engine.h"
#include "engine/ui/ui_system.h"

namespace bb {

TouchZoneControl::~TouchZoneControl() {
  if (system_) system_->leave(*this);
}

void TouchZoneControl::on_detach() {
  if (system_) system_->leave(*this);
}

void TouchZoneControl::on_activity_changed(bool now_active) {
  if (!now_active) {
    if (system_) system_->leave(*this);
    return;
  }
  if (auto* ui = engine().system<UiSystem>()) ui->join(*this);
}

}  // namespace bb
