#pragma once
// A 2D body on an object (x and y of its position, rotation about z). Its colliders are those on
// its object and on descendants with no nearer Rigidbody2D. Each fixed step the body takes its
// object's pose when code moved the object, then a moving body gives the object its x, y and a
// rotation about z (its z is kept). Without a PhysicsSystem it does nothing.

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/physics/body_records.h"
#include "engine/physics/world2d.h"

namespace bb {

class PhysicsSystem;

class Rigidbody2D final : public ComponentOf<Rigidbody2D> {
 public:
  Rigidbody2D() = default;
  /// Copies the settings, never the body or its motion.
  Rigidbody2D(const Rigidbody2D& other);

  // --- settings (mass, body type and drag rebuild the body; motion is kept) ---
  /// Kilograms, spread over the colliders by area; not a positive number: 0.0001.
  float mass() const { return mass_; }
  void set_mass(float kg);
  /// Multiplies the world's 2D gravity for this body.
  float gravity_scale() const { return gravity_scale_; }
  void set_gravity_scale(float scale);
  BodyType2D body_type() const { return body_type_; }
  void set_body_type(BodyType2D type);
  /// The body never turns: contacts give it no spin and set_angular_velocity leaves it at 0.
  bool freeze_rotation() const { return freeze_rotation_; }
  void set_freeze_rotation(bool on);
  /// Per second: each step divides the velocity by (1 + step x drag).
  float drag() const { return drag_; }
  void set_drag(float drag);

  // --- motion ---
  Vec2 velocity() const;
  void set_velocity(Vec2 velocity);
  /// Degrees per second, counter-clockwise.
  float angular_velocity() const;
  void set_angular_velocity(float degrees_per_second);
  /// A continuous force in newtons for the next step (force x step / mass); dynamic only.
  void add_force(Vec2 force);

 protected:
  void on_attach() override;
  void on_detach() override;
  void on_activity_changed(bool now_active) override;

 private:
  friend class PhysicsSystem;
  BodyId live_body() const;
  void settings_changed();

  float mass_ = 1.0f;
  float gravity_scale_ = 1.0f;
  BodyType2D body_type_ = BodyType2D::Dynamic;
  bool freeze_rotation_ = false;
  float drag_ = 0.0f;

  // Runtime only, never copied.
  PhysicsSystem* system_ = nullptr;
  physics_detail::Record2D* record_ = nullptr;
  Vec2 velocity_{};
  float angular_velocity_ = 0.0f;
  Vec2 force_{};
};

}  // namespace bb
