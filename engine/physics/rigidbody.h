#pragma once
// A 3D rigid body on an object. Its colliders are those on its object and on descendants that
// have no nearer Rigidbody. Each fixed step the body takes its object's pose when code moved the
// object, then the object takes the body's pose. Without a PhysicsSystem it does nothing, and
// velocity reads give what was last set.

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/physics/body_records.h"

namespace bb {

class PhysicsSystem;

/// Axis locks for Rigidbody::set_constraints, combined with |.
struct RigidbodyConstraints {
  static constexpr int None = 0;
  static constexpr int FreezePositionX = 1 << 1;
  static constexpr int FreezePositionY = 1 << 2;
  static constexpr int FreezePositionZ = 1 << 3;
  static constexpr int FreezeRotationX = 1 << 4;
  static constexpr int FreezeRotationY = 1 << 5;
  static constexpr int FreezeRotationZ = 1 << 6;
  static constexpr int FreezePosition = FreezePositionX | FreezePositionY | FreezePositionZ;
  static constexpr int FreezeRotation = FreezeRotationX | FreezeRotationY | FreezeRotationZ;
  static constexpr int FreezeAll = FreezePosition | FreezeRotation;
};

class Rigidbody final : public ComponentOf<Rigidbody> {
 public:
  Rigidbody() = default;
  /// Copies the settings, never the body or its motion.
  Rigidbody(const Rigidbody& other);

  // --- settings (mass, kinematic, drag and constraints rebuild the body; motion is kept) ---
  /// Kilograms; values that are not a positive number are taken as 0.0001.
  float mass() const { return mass_; }
  void set_mass(float kg);
  bool use_gravity() const { return use_gravity_; }
  void set_use_gravity(bool on);
  /// A kinematic body moves only by its velocity and by code; it pushes dynamic bodies and is
  /// pushed by nothing. Its touches with static colliders and kinematic bodies are not contacts.
  bool is_kinematic() const { return is_kinematic_; }
  void set_is_kinematic(bool on);
  /// Per second: each step keeps (1 - drag x step) of the velocity (at least none of it).
  float drag() const { return drag_; }
  void set_drag(float drag);
  /// RigidbodyConstraints bits.
  int constraints() const { return constraints_; }
  void set_constraints(int constraints);

  // --- motion ---
  /// Units per second.
  Vec3 velocity() const;
  void set_velocity(Vec3 velocity);
  /// Degrees per second about the world axes.
  Vec3 angular_velocity() const;
  void set_angular_velocity(Vec3 degrees_per_second);
  /// A continuous force in newtons for the next step: it changes the velocity by
  /// force x step / mass. Forces add up until that step and are cleared after it. Dynamic only.
  void add_force(Vec3 force);
  /// Puts the object (and, at the next step, the body) at a world position; velocity is kept.
  void move_position(Vec3 position);

 protected:
  void on_attach() override;
  void on_detach() override;
  void on_activity_changed(bool now_active) override;

 private:
  friend class PhysicsSystem;
  BodyId live_body() const;
  void settings_changed();

  float mass_ = 1.0f;
  bool use_gravity_ = true;
  bool is_kinematic_ = false;
  float drag_ = 0.0f;
  int constraints_ = RigidbodyConstraints::None;

  // Runtime only, never copied.
  PhysicsSystem* system_ = nullptr;
  physics_detail::Record3D* record_ = nullptr;
  Vec3 velocity_{};          // motion while there is no body
  Vec3 angular_velocity_{};
  Vec3 force_{};             // waiting for the next step
};

}  // namespace bb
