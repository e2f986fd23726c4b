#pragma once
// The 2D physics world, over Box2D 2.4. Like the 3D world it knows nothing of scenes: bodies carry
// an opaque 64-bit user id, and contact and sensor entries are reported by those ids after each step.
//
// Units: metres, seconds, kilograms (from density in kg/m^2), newtons. Angles are degrees,
// counter-clockwise; angular velocities degrees per second. The component rules are in docs/components.md.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/math.h"
#include "engine/physics/body_id.h"

namespace bb {

enum class BodyType2D : std::uint8_t { Static, Kinematic, Dynamic };
enum class Shape2D : std::uint8_t { Circle, Box, Polygon };

/// One collider (Box2D fixture) of a 2D body. Sizes below 0.001 m are raised to 0.001 m.
struct ColliderDesc2D {
  Shape2D shape = Shape2D::Box;
  float radius = 0.5f;                ///< circle
  Vec2 half_extents{0.5f, 0.5f};      ///< box
  float angle = 0.0f;                 ///< box: rotation in the body's frame, degrees
  std::vector<Vec2> points;           ///< polygon: 3 to 8 points in the body's frame (made convex)
  Vec2 offset{};                      ///< moves the circle, box or polygon in the body's frame
  bool enabled = true;                ///< a disabled collider neither touches nor senses
  bool is_sensor = false;             ///< no contact response; reports trigger entries
  float density = 1.0f;               ///< kg/m^2; sets the body's mass
  float friction = 0.2f;              ///< mixed with the other side's as sqrt(a * b)
  float restitution = 0.0f;           ///< mixed with the other side's as max(a, b)

  static ColliderDesc2D circle(float radius, Vec2 offset = {});
  static ColliderDesc2D box(Vec2 half_extents, Vec2 offset = {}, float angle_degrees = 0.0f);
  static ColliderDesc2D polygon(std::vector<Vec2> points);
};

/// Everything needed to create a 2D body. Bad values are replaced with safe defaults and logged.
struct BodyDesc2D {
  std::uint64_t user_id = 0;
  BodyType2D type = BodyType2D::Dynamic;
  Vec2 position{};
  float angle = 0.0f;         ///< degrees
  float gravity_scale = 1.0f;
  bool fixed_rotation = false;
  float linear_damping = 0.0f;   ///< per second; v is divided by (1 + dt x damping) each step
  float angular_damping = 0.0f;
  bool continuous = false;       ///< Box2D "bullet": swept against dynamic bodies too
  std::vector<ColliderDesc2D> colliders;  ///< index in this list = collider index in events
};

/// A collider found by a query: its body's user id and its index in the body.
struct QueryHit2D {
  std::uint64_t user_id = 0;
  int collider = 0;
  bool is_sensor = false;
};

struct Pose2D {
  Vec2 position{};
  float angle = 0.0f;  ///< degrees
};

/// A pair of fixtures that began touching during the last step. A is the body created first.
struct ContactEvent2D {
  ContactKind kind = ContactKind::Contact;
  std::uint64_t user_a = 0, user_b = 0;
  int collider_a = 0, collider_b = 0;
  Vec2 point{};              ///< world position (for sensors: between the two colliders' bounds)
  Vec2 normal{};             ///< unit vector pointing from A into B
  Vec2 relative_velocity{};  ///< velocity of A minus velocity of B at the point, before the step's solve
};

/// One Box2D world. Owns its bodies; not copyable. Not thread-safe: call from one thread.
class PhysicsWorld2D {
 public:
  explicit PhysicsWorld2D(Vec2 gravity = {0.0f, -9.81f});
  ~PhysicsWorld2D();
  PhysicsWorld2D(const PhysicsWorld2D&) = delete;
  PhysicsWorld2D& operator=(const PhysicsWorld2D&) = delete;
  PhysicsWorld2D(PhysicsWorld2D&&) noexcept;
  PhysicsWorld2D& operator=(PhysicsWorld2D&&) noexcept;

  void set_gravity(Vec2 gravity);
  Vec2 gravity() const;

  /// Advances one Box2D step of dt seconds (8 velocity, 3 position iterations), then reports the
  /// step's new contacts in events(). A dt that is not positive and finite does nothing.
  void step(float dt);

  /// The contacts that began during the last step, sorted by (A, B) in creation order.
  /// Valid until the next step() call.
  const std::vector<ContactEvent2D>& events() const;

  BodyId add_body(const BodyDesc2D& desc);
  /// Removes a body; its contacts end without events. False if id names nothing.
  bool remove_body(BodyId id);
  bool contains(BodyId id) const;
  std::size_t body_count() const;
  std::uint64_t user_id(BodyId id) const;

  /// Teleports the body; velocities and forces are kept.
  bool set_transform(BodyId id, Vec2 position, float angle_degrees);
  Pose2D transform(BodyId id) const;

  Vec2 velocity(BodyId id) const;
  bool set_velocity(BodyId id, Vec2 velocity);
  /// Degrees per second, counter-clockwise. A body with fixed rotation keeps 0.
  float angular_velocity(BodyId id) const;
  bool set_angular_velocity(BodyId id, float degrees_per_second);

  /// Adds a force in newtons through the centre of mass, acting during the next step only:
  /// the step changes the velocity by force x dt / mass. Dynamic bodies only.
  bool add_force(BodyId id, Vec2 force);
  /// Mass in kg from the colliders' densities (all of them, enabled or not); 0 unless dynamic.
  float mass(BodyId id) const;
  bool set_gravity_scale(BodyId id, float scale);
  float gravity_scale(BodyId id) const;
  bool set_fixed_rotation(BodyId id, bool fixed);

  /// A disabled collider's fixture is taken out of the world (its contacts end without events)
  /// and put back when enabled, so touching again reports again. The mass does not change.
  bool set_collider_enabled(BodyId id, int collider_index, bool on);
  bool collider_enabled(BodyId id, int collider_index) const;

  /// Places an enabled or disabled collider's shape again in its body's frame (a collider whose
  /// object moved inside the body). Touches that go on are not reported again; the body's mass
  /// does not change. The shape kind stays the one the collider was built with. False if the
  /// body or collider index names nothing.
  bool set_collider_shape(BodyId id, int collider_index, const ColliderDesc2D& desc);

  /// Every enabled collider of an enabled body that holds `point` (sensors only when
  /// `include_sensors`), as of the last step or teleport; in body creation order, then collider index.
  std::vector<QueryHit2D> query_point(Vec2 point, bool include_sensors) const;
  /// Every enabled collider of an enabled body that overlaps the circle, in the same order.
  /// A radius that is not a finite value >= 0 finds nothing.
  std::vector<QueryHit2D> query_circle(Vec2 centre, float radius, bool include_sensors) const;

  /// A disabled body leaves the simulation and keeps its state for rejoining.
  bool set_body_enabled(BodyId id, bool on);
  bool body_enabled(BodyId id) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace bb
