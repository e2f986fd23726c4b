/*
 * Holds a rigidbody's settings and passes its motion to the 3D world. Changes of mass, drag,
 * constraints or the kinematic flag mark the record for a rebuild, while gravity, velocity and
 * activity are set on the live body. Without a body, velocities stay in the component's own
 * fields. Forces gather in force_ until the system's next sync takes them.
 */
#include "engine/physics/rigidbody.h"

#include <cmath>

#include "engine/core/engine.h"
#include "engine/physics/physics_system.h"

namespace bb {

namespace {
bool finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
}  // namespace

Rigidbody::Rigidbody(const Rigidbody& other)
    : ComponentOf<Rigidbody>(other),
      mass_(other.mass_),
      use_gravity_(other.use_gravity_),
      is_kinematic_(other.is_kinematic_),
      drag_(other.drag_),
      constraints_(other.constraints_) {}

void Rigidbody::settings_changed() {
  // Before attachment there is no record, and a setter only stores its value.
  if (system_ && record_) system_->mark_dirty(*record_);
}

void Rigidbody::set_mass(float kg) {
  if (kg == mass_) return;
  mass_ = kg;
  settings_changed();
}

void Rigidbody::set_use_gravity(bool on) {
  use_gravity_ = on;
  // The flag is stored first, because the flush in live_body may build the body from the settings.
  if (BodyId id = live_body(); id.valid()) system_->world3d().set_use_gravity(id, on);
}

void Rigidbody::set_is_kinematic(bool on) {
  if (on == is_kinematic_) return;
  is_kinematic_ = on;
  settings_changed();
}

void Rigidbody::set_drag(float drag) {
  if (drag == drag_) return;
  drag_ = drag;
  settings_changed();
}

void Rigidbody::set_constraints(int constraints) {
  if (constraints == constraints_) return;
  constraints_ = constraints;
  settings_changed();
}

BodyId Rigidbody::live_body() const {
  if (!system_ || !record_) return {};
  // The flush may build or replace the body, so the id is read only afterwards.
  system_->flush();
  return record_->body;
}

Vec3 Rigidbody::velocity() const {
  BodyId id = live_body();
  return id.valid() ? system_->world3d().velocity(id) : velocity_;
}

void Rigidbody::set_velocity(Vec3 velocity) {
  // A value that is not finite is ignored and the old velocity stays.
  if (!finite(velocity)) return;
  BodyId id = live_body();
  if (id.valid()) system_->world3d().set_velocity(id, velocity);
  else velocity_ = velocity;
}

Vec3 Rigidbody::angular_velocity() const {
  BodyId id = live_body();
  return id.valid() ? system_->world3d().angular_velocity(id) : angular_velocity_;
}

void Rigidbody::set_angular_velocity(Vec3 degrees_per_second) {
  if (!finite(degrees_per_second)) return;
  BodyId id = live_body();
  if (id.valid()) system_->world3d().set_angular_velocity(id, degrees_per_second);
  else angular_velocity_ = degrees_per_second;
}

void Rigidbody::add_force(Vec3 force) {
  if (finite(force)) force_ += force;
}

void Rigidbody::move_position(Vec3 position) {
  // Moves only the object; the next sync sees the changed pose and teleports the body.
  if (finite(position)) object().set_position(position);
}

void Rigidbody::on_attach() {
  system_ = engine().system<PhysicsSystem>();
  if (system_) system_->add_rigidbody(*this);
}

void Rigidbody::on_detach() {
  // Must run while system_ is still set; a null system_ then keeps later calls away from the
  // worlds.
  if (system_) system_->remove_rigidbody(*this);
  system_ = nullptr;
}

void Rigidbody::on_activity_changed(bool now_active) {
  // A dirty record waits for a rebuild, so only a body that is up to date is switched here.
  if (!system_ || !record_ || record_->dirty || !record_->body.valid()) return;
  system_->world3d().set_body_enabled(record_->body, now_active);
  // The system skips syncing and writing back while this is false.
  record_->enabled = now_active;
}

}  // namespace bb
