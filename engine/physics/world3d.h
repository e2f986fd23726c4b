#pragma once
// The 3D physics world, over Bullet. It knows nothing of scenes: every body carries an opaque
// 64-bit user id, and contact and trigger entries are reported by those ids after each step.
//
// Units: metres, seconds, kilograms, newtons. Rotations are unit quaternions; angular velocities
// are in degrees per second about the world axes. The component rules are in docs/components.md.

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/math.h"
#include "engine/physics/body_id.h"

namespace bb {

enum class Shape3D : std::uint8_t { Box, Sphere, Capsule };

/// One collider of a 3D body. Sizes below 0.001 m (or not finite) are raised to 0.001 m.
struct ColliderDesc {
  Shape3D shape = Shape3D::Box;
  Vec3 half_extents{0.5f, 0.5f, 0.5f};  ///< box: half the size along each local axis
  float radius = 0.5f;                   ///< sphere and capsule
  float height = 2.0f;                   ///< capsule: end-to-end length along local y, caps included
  Vec3 offset{};                         ///< position in the body's frame
  Quat rotation{};                       ///< orientation in the body's frame
  bool enabled = true;                   ///< a disabled collider neither touches nor triggers
  bool is_trigger = false;               ///< no contact response; reports trigger entries
  float friction = 0.5f;                 ///< combined with the other side's by product
  float restitution = 0.0f;              ///< combined with the other side's by product
  int layer = 0;                         ///< collision layer, 0-31 (others are taken as 0)

  static ColliderDesc box(Vec3 half_extents, Vec3 offset = {});
  static ColliderDesc sphere(float radius, Vec3 offset = {});
  static ColliderDesc capsule(float radius, float height, Vec3 offset = {});
};

/// Per-axis switches, for freezing position or rotation axes.
struct AxisLock {
  bool x = false, y = false, z = false;
};

/// Everything needed to create a 3D body. Bad values (negative or non-finite mass, damping outside
/// [0, 1], non-finite positions) are replaced with safe defaults and logged once, at add_body.
struct BodyDesc {
  std::uint64_t user_id = 0;
  Vec3 position{};
  Quat rotation{};
  float mass = 1.0f;       ///< kg; 0 makes the body static (unless kinematic)
  bool kinematic = false;  ///< moved only by set_transform and set_velocity; pushes dynamic bodies
  std::vector<ColliderDesc> colliders;  ///< index in this list = collider index in events
  bool use_gravity = true;
  float linear_damping = 0.0f;   ///< fraction of velocity lost per second, in [0, 1]
  float angular_damping = 0.0f;  ///< fraction of angular velocity lost per second, in [0, 1]
  AxisLock freeze_position;      ///< frozen axes keep their velocity component at zero
  AxisLock freeze_rotation;
  bool continuous = false;  ///< swept collision against fast motion (for small, fast bodies)
};

struct Pose3D {
  Vec3 position{};
  Quat rotation{};
};

/// A pair of colliders that began touching during the last step. A is the body created first.
struct ContactEvent {
  ContactKind kind = ContactKind::Contact;
  std::uint64_t user_a = 0, user_b = 0;
  int collider_a = 0, collider_b = 0;
  Vec3 point{};              ///< world position, the mean of the touching contact points
  Vec3 normal{};             ///< unit vector pointing from A into B
  Vec3 relative_velocity{};  ///< velocity of A minus velocity of B at the point, before the step's solve
};

struct RayHit {
  std::uint64_t user_id = 0;
  int collider = 0;
  Vec3 point{};
  Vec3 normal{};
  float distance = 0;  ///< from the ray origin, in metres
};

/// One Bullet world. Owns its bodies; not copyable. Not thread-safe: call from one thread.
class PhysicsWorld3D {
 public:
  explicit PhysicsWorld3D(Vec3 gravity = {0.0f, -9.81f, 0.0f});
  ~PhysicsWorld3D();
  PhysicsWorld3D(const PhysicsWorld3D&) = delete;
  PhysicsWorld3D& operator=(const PhysicsWorld3D&) = delete;
  PhysicsWorld3D(PhysicsWorld3D&&) noexcept;
  PhysicsWorld3D& operator=(PhysicsWorld3D&&) noexcept;

  /// World gravity in m/s^2; applies at once to every body that uses gravity.
  void set_gravity(Vec3 gravity);
  Vec3 gravity() const;

  /// Advances exactly one Bullet step of dt seconds (no internal substeps), then collects the
  /// step's new touching pairs into events(). A dt that is not positive and finite does nothing.
  void step(float dt);

  /// The pairs that began touching during the last step, sorted by (A, B) in creation order.
  /// Valid until the next step() call.
  const std::vector<ContactEvent>& events() const;

  /// Creates a body; it takes part from the next step on.
  BodyId add_body(const BodyDesc& desc);
  /// Removes a body; its touching pairs are dropped without events. False if id names nothing.
  bool remove_body(BodyId id);
  bool contains(BodyId id) const;
  std::size_t body_count() const;
  std::uint64_t user_id(BodyId id) const;

  /// Teleports the body; velocities, forces and touching pairs are left as they are.
  bool set_transform(BodyId id, Vec3 position, Quat rotation);
  Pose3D transform(BodyId id) const;

  /// Linear velocity in m/s. Setting it on a static body does nothing (and returns false).
  Vec3 velocity(BodyId id) const;
  bool set_velocity(BodyId id, Vec3 velocity);
  /// Angular velocity in degrees per second about the world axes.
  Vec3 angular_velocity(BodyId id) const;
  bool set_angular_velocity(BodyId id, Vec3 degrees_per_second);

  /// Switches world gravity on or off for one body (off means zero gravity).
  bool set_use_gravity(BodyId id, bool on);
  bool use_gravity(BodyId id) const;
  /// Mass in kg; 0 for static and kinematic bodies.
  float mass(BodyId id) const;

  /// Adds a force in newtons through the centre of mass, acting during the next step only:
  /// the step changes the velocity by force x dt / mass. Dynamic bodies only.
  bool add_force(BodyId id, Vec3 force);

  /// A disabled collider neither touches nor triggers nor stops rays; its pairs are dropped
  /// without events, so touching again after re-enabling reports again. False if out of range.
  bool set_collider_enabled(BodyId id, int collider_index, bool on);
  bool collider_enabled(BodyId id, int collider_index) const;

  /// A disabled body leaves the world (no motion, no contacts) and keeps its state for rejoining.
  bool set_body_enabled(BodyId id, bool on);
  bool body_enabled(BodyId id) const;

  /// Whether colliders on layers a and b touch and trigger each other (all pairs do at first).
  /// Colliders on layers that ignore each other never touch, push or report each other; rays
  /// still hit them. A change applies from the next step to every pair. Layers outside 0-31 do
  /// nothing.
  void set_layers_collide(int a, int b, bool collide);
  bool layers_collide(int a, int b) const;

  /// Nearest enabled collider hit by the ray from origin along direction, within max_distance
  /// metres. Trigger colliders are skipped unless hit_triggers is set.
  std::optional<RayHit> raycast(Vec3 origin, Vec3 direction, float max_distance,
                                bool hit_triggers = false) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace bb
