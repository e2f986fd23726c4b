/*
 * Ties a 3D collider's settings to the physics system. Attaching registers it, and a changed
 * setting only marks its record dirty, so several changes before a rebuild cost one. Switching it
 * on or off goes straight to the existing body.
 */
#include "engine/physics/collider.h"

#include "engine/core/engine.h"
#include "engine/physics/physics_system.h"

namespace bb {

Collider::Collider(const Collider& other)
    : Component(other), center_(other.center_), is_trigger_(other.is_trigger_), layer_(other.layer_) {}

void Collider::set_center(Vec3 center) {
  center_ = center;
  shape_changed();
}

void Collider::set_is_trigger(bool trigger) {
  if (trigger == is_trigger_) return;
  is_trigger_ = trigger;
  shape_changed();
}

void Collider::set_layer(int layer) {
  if (layer == layer_) return;
  layer_ = layer;
  shape_changed();
}

// Does nothing before the collider has a record, which lets constructors call setters freely.
void Collider::shape_changed() {
  if (system_ && record_) system_->mark_dirty(*record_);
}

void Collider::on_attach() {
  system_ = engine().system<PhysicsSystem>();
  if (system_) system_->add_collider(*this);
}

void Collider::on_detach() {
  if (system_) system_->remove_collider(*this);
  system_ = nullptr;
}

void Collider::on_activity_changed(bool now_active) {
  // A body waiting to be built reads the state itself.
  if (!system_ || !record_ || record_->dirty || !record_->body.valid()) return;
  // Relies on index_ from the last build, which holds only while the record is not dirty.
  system_->world3d().set_collider_enabled(record_->body, index_, now_active);
}

}  // namespace bb
