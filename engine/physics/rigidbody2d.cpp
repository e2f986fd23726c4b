/*
 * Keeps a 2D body's settings on the component and passes changes to the physics system it is
 * attached to. Mass, body type and drag mark the record dirty, while gravity scale, rotation
 * freeze and velocities go straight to the body that live_body finds. With no valid body,
 * velocities are held in the component's own fields instead.
 */
#include "engine/physics/rigidbody2d.h"

#include <cmath>

#include "engine/core/engine.h"
#include "engine/physics/physics_system.h"

namespace bb {

namespace {
bool finite(Vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }
}  // namespace

// system_, record_ and the motion fields are left out, so they take their in-class defaults and a
// copy starts unattached.
Rigidbody2D::Rigidbody2D(const Rigidbody2D& other)
    : ComponentOf<Rigidbody2D>(other),
      mass_(other.mass_),
      gravity_scale_(other.gravity_scale_),
      body_type_(other.body_type_),
      freeze_rotation_(other.freeze_rotation_),
      drag_(other.drag_) {}

void Rigidbody2D::settings_changed() {
  if (system_ && record_) system_->mark_dirty(*record_);
}

void Rigidbody2D::set_mass(float kg) {
  if (kg == mass_) return;
  mass_ = kg;
  settings_changed();
}

void Rigidbody2D::set_gravity_scale(float scale) {
  if (!std::isfinite(scale)) return;
  gravity_scale_ = scale;
  if (BodyId id = live_body(); id.valid()) system_->world2d().set_gravity_scale(id, scale);
}

void Rigidbody2D::set_body_type(BodyType2D type) {
  if (type == body_type_) return;
  body_type_ = type;
  settings_changed();
}

void Rigidbody2D::set_freeze_rotation(bool on) {
  freeze_rotation_ = on;
  if (BodyId id = live_body(); id.valid()) system_->world2d().set_fixed_rotation(id, on);
}

void Rigidbody2D::set_drag(float drag) {
  if (drag == drag_) return;
  drag_ = drag;
  settings_changed();
}

// Flushes before reading the id, because changed settings may still be waiting behind the dirty
// mark. Callers must test valid() before they use system_, which may be null.
BodyId Rigidbody2D::live_body() const {
  if (!system_ || !record_) return {};
  system_->flush();
  return record_->body;
}

Vec2 Rigidbody2D::velocity() const {
  BodyId id = live_body();
  return id.valid() ? system_->world2d().velocity(id) : velocity_;
}

void Rigidbody2D::set_velocity(Vec2 velocity) {
  if (!finite(velocity)) return;
  BodyId id = live_body();
  if (id.valid()) system_->world2d().set_velocity(id, velocity);
  else velocity_ = velocity;
}

float Rigidbody2D::angular_velocity() const {
  BodyId id = live_body();
  return id.valid() ? system_->world2d().angular_velocity(id) : angular_velocity_;
}

void Rigidbody2D::set_angular_velocity(float degrees_per_second) {
  if (!std::isfinite(degrees_per_second)) return;
  BodyId id = live_body();
  if (id.valid()) system_->world2d().set_angular_velocity(id, degrees_per_second);
  else angular_velocity_ = degrees_per_second;
}

void Rigidbody2D::add_force(Vec2 force) {
  // Calls add up: (1, 0) then (0, 2) leaves (1, 2). A single NaN would spoil the whole sum.
  if (finite(force)) force_ = force_ + force;
}

void Rigidbody2D::on_attach() {
  system_ = engine().system<PhysicsSystem>();
  if (system_) system_->add_rigidbody(*this);
}

void Rigidbody2D::on_detach() {
  if (system_) system_->remove_rigidbody(*this);
  system_ = nullptr;
}

void Rigidbody2D::on_activity_changed(bool now_active) {
  // Does not flush: a record that is dirty or has no body is left alone.
  if (!system_ || !record_ || record_->dirty || !record_->body.valid()) return;
  system_->world2d().set_body_enabled(record_->body, now_active);
  record_->enabled = now_active;
}

}  // namespace bb
