// Building world bodies from the components of a record: where the body sits, what its
// colliders are in its frame, and the rigidbody's settings in the world's terms.
#include <algorithm>
#include <cmath>

#include "engine/core/object.h"
#include "engine/core/time.h"
#include "engine/physics/collider.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/rigidbody2d.h"

namespace bb {

using physics_detail::pack_key;
using physics_detail::z_angle;

namespace {

// Below this a mass is taken as a mistake in the content, not as "static".
constexpr float kMinMass = 1e-4f;

// Mirrored objects have negative scale; taking each axis positive keeps collider sizes positive.
Vec3 abs(Vec3 v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }
// Zero, negative, NaN and infinite masses all come back as kMinMass, so a body with a rigidbody is
// not handed the mass 0 that marks a static one.
float sane_mass(float kg) { return std::isfinite(kg) && kg > kMinMass ? kg : kMinMass; }

// Drag keeps (1 - drag x step) of the velocity each fixed step; Bullet keeps (1 - damping)^dt.
float damping_from_drag(float drag) {
  // Solving (1 - damping)^dt = kept gives damping = 1 - kept^(1/dt). With a step of 0.02, for
  // example, drag 5 keeps 0.9 per step, and 1 - 0.9^50 is about 0.995. A drag x step of 1 or more
  // keeps nothing (damping 1); negative or non-finite drag gives damping 0.
  constexpr float dt = Time::kFixedStep;
  float kept = 1 - std::clamp(std::isfinite(drag) ? drag * dt : 0.0f, 0.0f, 1.0f);
  return 1 - std::pow(kept, 1 / dt);
}

// A description back to its defaults, its collider list emptied but keeping its room.
template <class Desc>
Desc& fresh(Desc& d) {
  // The list has to be moved out before the reset, because assigning a default Desc would replace
  // it and lose its storage.
  auto colliders = std::move(d.colliders);
  colliders.clear();
  d = Desc{};
  d.colliders = std::move(colliders);
  return d;
}

}  // namespace

// Replaces the record's world body with one built from its components' present state. The motion
// of the old body is read before removal, since a removed handle only returns defaults; a first
// build starts from the velocities stored on the rigidbody instead.
void PhysicsSystem::build(Record3D& r) {
  Rigidbody* rb = r.rigidbody;
  Vec3 v{}, w{};
  if (r.body.valid()) {
    v = s3_.world.velocity(r.body);
    w = s3_.world.angular_velocity(r.body);
    s3_.world.remove_body(r.body);
  } else if (rb) {
    v = rb->velocity_;
    w = rb->angular_velocity_;
  }

  BodyDesc& d = fresh(desc3d_);
  d.user_id = pack_key(r.key);
  Vec3 pos = r.frame->position();
  Quat rot = r.frame->rotation();
  d.position = pos;
  d.rotation = rot;
  // The conjugate undoes the body's rotation (for a unit quaternion), taking world directions into
  // its frame. With the body at (10,0,0) turned 90 degrees about z, a centre at (10,2,0) gets the
  // offset (2,0,0).
  Quat to_body = rot.conjugate();
  d.colliders.reserve(r.colliders.size());
  for (std::size_t i = 0; i < r.colliders.size(); ++i) {
    Collider& c = *r.colliders[i];
    // This must equal the collider's place in d.colliders, because on_activity_changed addresses
    // the shape by it. That is why switched-off colliders are pushed too, merely marked disabled.
    c.index_ = static_cast<int>(i);
    const Object& o = c.object();
    ColliderDesc cd;
    c.describe(cd, abs(o.lossy_scale()));
    cd.offset = to_body * (o.transform_point(c.center()) - pos);
    // Needs describe to have run: cd.rotation on the right is the shape's own turn, such as a
    // capsule laid along x, applied before the object's rotation.
    cd.rotation = (to_body * o.rotation() * cd.rotation).normalized();
    cd.is_trigger = c.is_trigger();
    cd.layer = c.layer();
    cd.enabled = c.active_and_enabled();
    d.colliders.push_back(cd);
  }
  if (rb) {
    d.mass = sane_mass(rb->mass_);
    d.kinematic = rb->is_kinematic_;
    d.use_gravity = rb->use_gravity_;
    d.linear_damping = damping_from_drag(rb->drag_);
    int k = rb->constraints_;
    d.freeze_position = {(k & RigidbodyConstraints::FreezePositionX) != 0,
                         (k & RigidbodyConstraints::FreezePositionY) != 0,
                         (k & RigidbodyConstraints::FreezePositionZ) != 0};
    d.freeze_rotation = {(k & RigidbodyConstraints::FreezeRotationX) != 0,
                         (k & RigidbodyConstraints::FreezeRotationY) != 0,
                         (k & RigidbodyConstraints::FreezeRotationZ) != 0};
  } else {
    d.mass = 0;
  }
  r.body = s3_.world.add_body(d);
  r.moves = rb != nullptr;
  r.enabled = !rb || rb->active_and_enabled();
  if (rb) {
    // The new body starts at rest unless told otherwise, so the saved motion is handed over here
    // to survive the rebuild.
    s3_.world.set_velocity(r.body, v);
    s3_.world.set_angular_velocity(r.body, w);
    if (!r.enabled) s3_.world.set_body_enabled(r.body, false);
  }
  // Recording the pose the body was built from keeps a later comparison from taking it for a move
  // made by code.
  r.synced_position = pos;
  r.synced_rotation = rot;
  r.dirty = false;
}

// The 2D counterpart follows the same order: save motion, remove, describe, add, restore. It
// differs in placing shapes through Placement and in turning mass into a density.
void PhysicsSystem::build(Record2D& r) {
  Rigidbody2D* rb = r.rigidbody;
  Vec2 v{};
  float w = 0;
  if (r.body.valid()) {
    v = s2_.world.velocity(r.body);
    w = s2_.world.angular_velocity(r.body);
    s2_.world.remove_body(r.body);
  } else if (rb) {
    v = rb->velocity_;
    w = rb->angular_velocity_;
  }

  BodyDesc2D& d = fresh(desc2d_);
  d.user_id = pack_key(r.key);
  Vec3 pos = r.frame->position();
  Quat rot = r.frame->rotation();
  d.position = {pos.x, pos.y};
  d.angle = z_angle(rot);
  d.type = rb ? rb->body_type_ : BodyType2D::Static;
  if (rb) {
    d.gravity_scale = rb->gravity_scale_;
    d.fixed_rotation = rb->freeze_rotation_;
    // Drag goes in as the damping itself, without the conversion used in 3D; negative or
    // non-finite values become 0.
    d.linear_damping = std::isfinite(rb->drag_) ? std::max(rb->drag_, 0.0f) : 0.0f;
  }
  float area = 0;
  d.colliders.reserve(r.colliders.size());
  for (std::size_t i = 0; i < r.colliders.size(); ++i) {
    Collider2D& c = *r.colliders[i];
    c.index_ = static_cast<int>(i);
    const Object& o = c.object();
    // The scale keeps its sign here: to_body needs it to mirror offsets, while Placement::scale
    // makes sizes positive.
    Collider2D::Placement at{o.position(), o.rotation(), o.lossy_scale(), d.position, d.angle};
    ColliderDesc2D cd;
    c.describe(cd, at);
    cd.is_sensor = c.is_trigger();
    cd.enabled = c.active_and_enabled();
    cd.friction = c.friction();
    cd.restitution = c.restitution();
    // Kept in the body's frame, so moving the whole body leaves these values unchanged and only a
    // move of the object inside it makes them differ.
    c.placed_position_ = rot.conjugate() * (o.position() - pos);
    c.placed_rotation_ = rot.conjugate() * o.rotation();
    // Has to precede the std::move below, which may empty the polygon's points. Triggers and
    // switched-off colliders count towards the total as well.
    area += Collider2D::area(cd);
    d.colliders.push_back(std::move(cd));
  }
  // The body's mass, spread evenly over the colliders' area.
  float density = rb && area > 1e-9f ? sane_mass(rb->mass_) / area : 1.0f;
  for (ColliderDesc2D& cd : d.colliders) cd.density = density;

  r.body = s2_.world.add_body(d);
  // A Rigidbody2D of static type still has its settings applied, but its pose is not written back
  // to the object.
  r.moves = rb && rb->body_type_ != BodyType2D::Static;
  r.enabled = !rb || rb->active_and_enabled();
  if (rb) {
    s2_.world.set_velocity(r.body, v);
    s2_.world.set_angular_velocity(r.body, w);
    if (!r.enabled) s2_.world.set_body_enabled(r.body, false);
  }
  r.synced_position = pos;
  r.synced_rotation = rot;
  r.synced_angle = d.angle;
  r.dirty = false;
}

}  // namespace bb
