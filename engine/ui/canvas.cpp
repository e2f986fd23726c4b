/*
 * Puts a canvas on the UiSystem's list when it becomes active and takes it off on deactivation,
 * detachment or destruction.
 */
#include "engine/ui/canvas.h"

#include "engine/core/engine.h"
#include "engine/ui/ui_system.h"

namespace bb {

Canvas::~Canvas() {
  if (system_) system_->leave(*this);
}

void Canvas::on_detach() {
  if (system_) system_->leave(*this);
}

void Canvas::on_activity_changed(bool now_active) {
  if (!now_active) {
    if (system_) system_->leave(*this);
    return;
  }
  if (auto* ui = engine().system<UiSystem>()) ui->join(*this);
}

}  // namespace bb
