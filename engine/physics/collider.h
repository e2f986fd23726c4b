#pragma once
// What the 3D colliders (BoxCollider, SphereCollider, CapsuleCollider) share.
//
// A collider belongs to the Rigidbody on its own object, or else on the nearest ancestor (decided
// when it joins the physics system); with none it is a static collider whose body follows its
// object's transform. Its size and centre are scaled by its object's world scale, read when its
// body is built. A switched-off collider (set_enabled(false), or an inactive object) neither
// touches nor triggers. Without a PhysicsSystem in the engine it does nothing.

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/physics/body_records.h"

namespace bb {

class PhysicsSystem;
struct ColliderDesc;

class Collider : public Component {
 public:
  Collider() = default;
  /// Copies the settings, never the body.
  Collider(const Collider& other);

  /// Centre in the object's local space (scaled with it).
  Vec3 center() const { return center_; }
  void set_center(Vec3 center);
  /// A trigger reports entries (on_trigger) and never pushes anything.
  bool is_trigger() const { return is_trigger_; }
  void set_is_trigger(bool trigger);
  /// Collision layer, 0-31 (others are taken as 0 when the body is built): colliders on layers
  /// that ignore each other (PhysicsSystem::set_layers_collide) never touch or trigger each other.
  int layer() const { return layer_; }
  void set_layer(int layer);

 protected:
  void on_attach() override;
  void on_detach() override;
  void on_activity_changed(bool now_active) override;
  /// A shape setting changed: the body is rebuilt before it is next used.
  void shape_changed();

 private:
  friend class PhysicsSystem;
  /// Fills in the shape, its size scaled by `scale` (each axis positive), and a rotation of the
  /// shape in the object's space (capsules lying along x or z).
  virtual void describe(ColliderDesc& desc, Vec3 scale) const = 0;

  Vec3 center_{};
  bool is_trigger_ = false;
  int layer_ = 0;

  // Runtime only, never copied.
  PhysicsSystem* system_ = nullptr;
  physics_detail::Record3D* record_ = nullptr;  // null while waiting for a body
  int index_ = 0;                                // in the record's colliders
  std::uint64_t joined_ = 0;                     // when it joined the system
};

}  // namespace bb
