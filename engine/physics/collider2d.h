#pragma once
// What the 2D colliders (CircleCollider2D, BoxCollider2D, PolygonCollider2D) share.
//
// 2D physics uses x and y of an object's position and its rotation about z. A collider belongs
// to the Rigidbody2D on its own object, or else on the nearest ancestor; with none it is a
// static collider that follows its object; a collider on a child object follows that object when
// code moves or turns it inside the body (placed again before the next step). Sizes are scaled by the object's world scale (x, y),
// read when the body is built. A switched-off collider neither touches nor triggers. Touches
// need a dynamic body on one side. Without a PhysicsSystem it does nothing.

#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/physics/body_records.h"

namespace bb {

class PhysicsSystem;
struct ColliderDesc2D;

class Collider2D : public Component {
 public:
  Collider2D() = default;
  /// Copies the settings, never the body.
  Collider2D(const Collider2D& other);

  /// Offset in the object's local space (scaled with it).
  Vec2 offset() const { return offset_; }
  void set_offset(Vec2 offset);
  bool is_trigger() const { return is_trigger_; }
  void set_is_trigger(bool trigger);
  /// Bounciness, 0 to 1; the larger of the two sides is used.
  float restitution() const { return restitution_; }
  void set_restitution(float restitution);
  /// Mixed with the other side's as sqrt(a x b).
  float friction() const { return friction_; }
  void set_friction(float friction);

 protected:
  void on_attach() override;
  void on_detach() override;
  void on_activity_changed(bool now_active) override;
  void shape_changed();

  /// Where the collider's object sits in its body's frame.
  struct Placement {
    Vec3 object_position;
    Quat object_rotation;
    Vec3 object_scale;
    Vec2 body_position;
    float body_angle;  // degrees
    Vec2 to_body(Vec2 local) const;
    Vec2 scale() const;  // positive x, y
    float angle() const;  // the object's rotation in the body's frame, degrees
  };

 private:
  friend class PhysicsSystem;
  /// Fills in the shape in the body's frame.
  virtual void describe(ColliderDesc2D& desc, const Placement& at) const = 0;
  /// The shape's area in square units once placed (for spreading the body's mass).
  static float area(const ColliderDesc2D& desc);

  Vec2 offset_{};
  bool is_trigger_ = false;
  float restitution_ = 0.0f;
  float friction_ = 0.4f;

  // Runtime only, never copied.
  PhysicsSystem* system_ = nullptr;
  physics_detail::Record2D* record_ = nullptr;
  int index_ = 0;
  std::uint64_t joined_ = 0;
  // Where its object sat in the body's frame when the shape was last placed.
  Vec3 placed_position_{};
  Quat placed_rotation_{};
};

}  // namespace bb
