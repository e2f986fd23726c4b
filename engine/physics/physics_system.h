#pragma once
// The physics system: one 3D world (Bullet) and one 2D world (Box2D) behind the Rigidbody,
// Rigidbody2D and collider components, stepped in the engine's fixed steps.
//
// Each fixed step (phase 2 of the frame, after the behaviours' step handlers):
//   1. pending component changes are built into bodies (new, changed or removed components);
//   2. every body and static collider whose object was moved by code since the last step is
//      teleported to its object's world pose (velocity kept), and pending forces are applied;
//   3. both worlds advance by the step;
//   4. dynamic and kinematic bodies write their pose back to their objects;
//   5. new touches are delivered with Scene::deliver_contact to both objects, once per new pair
//      of colliders: every contact (3D, then 2D), then every trigger entry (3D, then 2D), each
//      group in the worlds' order (bodies by creation, then collider index).

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/core/contact.h"
#include "engine/core/math.h"
#include "engine/core/system.h"
#include "engine/physics/body_records.h"
#include "engine/physics/slot_map.h"
#include "engine/physics/world2d.h"
#include "engine/physics/world3d.h"

namespace bb {

class Component;

/// The nearest collider a ray meets.
struct RaycastHit {
  Object* object = nullptr;      ///< the collider's object
  Component* collider = nullptr; ///< the collider that was hit
  Vec3 point{};
  Vec3 normal{};
  float distance = 0;            ///< from the ray's origin
};

/// A 2D collider found by an overlap query.
struct OverlapHit2D {
  Object* object = nullptr;       ///< the collider's object
  Component* collider = nullptr;  ///< the collider
  bool trigger = false;
};

class PhysicsSystem final : public System {
 public:
  explicit PhysicsSystem(Vec3 gravity = {0, -9.81f, 0}, Vec2 gravity2d = {0, -9.81f});
  ~PhysicsSystem() override;
  PhysicsSystem(const PhysicsSystem&) = delete;
  PhysicsSystem& operator=(const PhysicsSystem&) = delete;

  /// World gravity in units/s^2; reaches every body that uses gravity at once.
  void set_gravity(Vec3 gravity);
  Vec3 gravity() const;
  /// Whether 3D colliders on layers a and b (0-31) touch and trigger each other; all do at first.
  void set_layers_collide(int a, int b, bool collide) { s3_.world.set_layers_collide(a, b, collide); }
  bool layers_collide(int a, int b) const { return s3_.world.layers_collide(a, b); }
  void set_gravity2d(Vec2 gravity);
  Vec2 gravity2d() const;

  void physics_step(Engine& engine, float dt) override;

  /// The nearest enabled collider on the ray from origin along direction within max_distance
  /// (triggers only when hit_triggers is set); nothing for a bad ray.
  std::optional<RaycastHit> raycast(Vec3 origin, Vec3 direction, float max_distance, bool hit_triggers = false);

  /// The enabled 2D colliders that hold a world point (x, y), or that overlap a circle, on what
  /// the components say now (moves made by code since the last step count). Triggers only when
  /// hit_triggers is set. Solid colliders come before triggers; within each, bodies in the order
  /// they were built, then their colliders in order.
  std::vector<OverlapHit2D> overlap_point2d(Vec2 point, bool hit_triggers = false);
  std::vector<OverlapHit2D> overlap_circle2d(Vec2 centre, float radius, bool hit_triggers = false);

  /// Bodies in each world, built or about to be (for tests and tools).
  std::size_t body_count();
  std::size_t body_count2d();

 private:
  friend class Rigidbody;
  friend class Collider;
  friend class Rigidbody2D;
  friend class Collider2D;
  using Record3D = physics_detail::Record3D;
  using Record2D = physics_detail::Record2D;

  // A touch resolved to its components, kept until every touch of the step is delivered.
  struct Touch {
    Component* collider_a;
    Component* collider_b;
    Vec3 point;
    Vec3 normal;             // from A into B
    Vec3 relative_velocity;  // A's minus B's
    bool trigger;
  };

  // One world with the records of its bodies.
  template <class RigidbodyT, class ColliderT, class WorldT>
  struct Side {
    using Record = physics_detail::Record<RigidbodyT, ColliderT>;
    template <class Gravity>
    explicit Side(Gravity g) : world(g) {}
    WorldT world;
    physics_detail::SlotMap<Record> records;
    std::vector<ColliderT*> pending;  // attached colliders not yet given to a body
    std::vector<BodyId> dirty;        // records to rebuild
  };
  using Side3D = Side<Rigidbody, Collider, PhysicsWorld3D>;
  using Side2D = Side<Rigidbody2D, Collider2D, PhysicsWorld2D>;

  // --- for the components ---
  void add_rigidbody(Rigidbody& rb);
  void add_rigidbody(Rigidbody2D& rb);
  void remove_rigidbody(Rigidbody& rb);
  void remove_rigidbody(Rigidbody2D& rb);
  void add_collider(Collider& c);
  void add_collider(Collider2D& c);
  void remove_collider(Collider& c);
  void remove_collider(Collider2D& c);
  void mark_dirty(Record3D& r);
  void mark_dirty(Record2D& r);
  /// Builds every pending change, so the bodies match the components.
  void flush() {
    if (needs_flush_) flush_now();
  }
  PhysicsWorld3D& world3d() { return s3_.world; }
  PhysicsWorld2D& world2d() { return s2_.world; }

  // The same bookkeeping for both worlds.
  template <class S, class R>
  void add_rigidbody_to(S& side, R& rb);
  template <class S, class R>
  void remove_rigidbody_from(S& side, R& rb);
  template <class S, class C>
  void add_collider_to(S& side, C& c);
  template <class S, class C>
  void remove_collider_from(S& side, C& c);
  template <class S>
  void mark_dirty_in(S& side, typename S::Record& r);
  template <class S>
  void drop_record(S& side, typename S::Record& r);
  template <class S, class C>
  void resolve(S& side, C& c);
  template <class S>
  void build_dirty(S& side);
  template <class S>
  void forget_components(S& side);

  void flush_now();
  void build(Record3D& r);
  void build(Record2D& r);
  void sync_in3d();
  void sync_in2d();
  void place_child_colliders(Record2D& r);
  std::vector<OverlapHit2D> resolve_hits(const std::vector<QueryHit2D>& found);
  void write_back3d(uint64_t step);
  void write_back2d(uint64_t step);
  void collect_touches();
  template <class S>
  static Component* collider_of(const S& side, std::uint64_t user_id, int index);
  void deliver(Engine& engine);

  Side3D s3_;
  Side2D s2_;
  bool needs_flush_ = false;
  std::uint64_t next_join_ = 0;  // numbers components as they join
  // build's descriptions, kept so that their collider lists keep their room
  BodyDesc desc3d_;
  BodyDesc2D desc2d_;
  std::vector<Touch> touches_;   // scratch, reused every step
};

}  // namespace bb
