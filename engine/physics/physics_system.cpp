/*
 * Keeps the two physics worlds in agreement with the components on objects, using one templated
 * set of bookkeeping for both. A new collider waits in a pending list until a flush gives it to
 * the nearest rigidbody up its parent chain, or to a record of its own, and then rebuilds the
 * dirty records. A record ties a body to the object that places it and remembers the pose last
 * exchanged, which is how moves made by code are noticed. A step flushes, syncs poses in, advances
 * the worlds, writes poses back and then reports touches; queries flush first too.
 */
#include "engine/physics/physics_system.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <type_traits>

#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/physics/collider.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/rigidbody2d.h"

namespace bb {

using physics_detail::unpack_key;
using physics_detail::z_angle;

namespace {

bool finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
bool finite(Quat q) { return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w); }

// Strict: the walk starts at the parent, so an object is not its own ancestor.
bool is_ancestor(const Object& ancestor, const Object& o) {
  for (const Object* p = o.parent(); p; p = p->parent())
    if (p == &ancestor) return true;
  return false;
}

// Depth first, each object before its children, so colliders moved by add_rigidbody_to get their
// new join numbers in that order.
template <class F>
void for_each_in_subtree(Object& root, F&& f) {
  f(root);
  for (Object* child : root.children()) for_each_in_subtree(*child, f);
}

}  // namespace

PhysicsSystem::PhysicsSystem(Vec3 gravity, Vec2 gravity2d) : s3_(gravity), s2_(gravity2d) {
  touches_.reserve(256);  // a busy step's contacts, so that none grows the list later
  s3_.records.prime(64);  // records for the most bodies a track has alive, robots included
  desc3d_.colliders.reserve(64);
  desc2d_.colliders.reserve(64);
}

PhysicsSystem::~PhysicsSystem() {
  // Components that outlive the system (never the case inside an Engine) must not call back.
  forget_components(s3_);
  forget_components(s2_);
}

// Only cuts the pointers held by components; the bodies themselves are left to go with their
// world.
template <class S>
void PhysicsSystem::forget_components(S& side) {
  side.records.for_each([](typename S::Record& r) {
    if (r.rigidbody) {
      r.rigidbody->record_ = nullptr;
      r.rigidbody->system_ = nullptr;
    }
    for (auto* c : r.colliders) {
      c->record_ = nullptr;
      c->system_ = nullptr;
    }
  });
  // A pending collider has no record yet, so its system pointer is all there is to clear.
  for (auto* c : side.pending) c->system_ = nullptr;
}

void PhysicsSystem::set_gravity(Vec3 gravity) { s3_.world.set_gravity(gravity); }
Vec3 PhysicsSystem::gravity() const { return s3_.world.gravity(); }
void PhysicsSystem::set_gravity2d(Vec2 gravity) { s2_.world.set_gravity(gravity); }
Vec2 PhysicsSystem::gravity2d() const { return s2_.world.gravity(); }

std::size_t PhysicsSystem::body_count() {
  flush();
  return s3_.world.body_count();
}

std::size_t PhysicsSystem::body_count2d() {
  flush();
  return s2_.world.body_count();
}

// --- registration -------------------------------------------------------------
// Components join and leave at any time; bodies are (re)built lazily, in flush_now.

template <class S>
void PhysicsSystem::mark_dirty_in(S& side, typename S::Record& r) {
  // The flag stops a record from being queued twice, however many changes come before the next
  // flush. The key is queued instead of an address because the record may be dropped by then;
  // build_dirty skips keys that no longer find one.
  if (!r.dirty) {
    r.dirty = true;
    side.dirty.push_back(r.key);
  }
  needs_flush_ = true;
}

template <class S, class R>
void PhysicsSystem::add_rigidbody_to(S& side, R& rb) {
  using Record = typename S::Record;
  using ColliderT = std::remove_pointer_t<typename decltype(Record::colliders)::value_type>;
  Object& o = rb.object();
  // Its record_ stays null, so resolve passes it over and remove_rigidbody_from finds nothing to
  // undo.
  if (o.template get<R>() != &rb) return;  // a second rigidbody on one object stays inert
  BodyId key = side.records.insert(side.records.spare());
  Record& r = *side.records.get(key);
  r.key = key;
  r.order = next_join_++;
  r.frame = &o;
  r.rigidbody = &rb;
  rb.record_ = &r;
  // Colliders already placed in this subtree with a farther owner now belong to this body.
  for_each_in_subtree(o, [&](Object& obj) {
    for (const auto& comp : obj.components()) {
      if (!comp->template is<ColliderT>()) continue;
      auto* c = static_cast<ColliderT*>(comp.get());
      // Pending colliders need no move: they look for their owner at the next flush and will meet
      // this body then.
      if (c->system_ != this || !c->record_) continue;
      Record& owner = *c->record_;
      // With objects A > B > C and bodies on A and C, a new body on B takes the colliders held by
      // A, but those held by C stay, since C is not an ancestor of B. Colliders that stood alone
      // always move.
      if (owner.rigidbody && !is_ancestor(*owner.frame, o)) continue;  // already on a nearer body
      // Taking the last collider from a record without a rigidbody recycles that record, so owner
      // must not be used from here on.
      remove_collider_from(side, *c);
      add_collider_to(side, *c);
    }
  });
  // A rigidbody without colliders needs a body too, and no collider would mark its record.
  mark_dirty_in(side, r);
}

template <class S, class R>
void PhysicsSystem::remove_rigidbody_from(S& side, R& rb) {
  auto* r = rb.record_;
  if (!r) return;
  // With record_ null, resolve walks past this rigidbody to one farther up, even if the component
  // is still on its object.
  rb.record_ = nullptr;
  // Its colliders look for a new owner (or stand alone).
  for (auto* c : r->colliders) add_collider_to(side, *c);
  // The loop above could walk this list because add_collider_to changes only the collider and the
  // pending list.
  r->colliders.clear();
  drop_record(side, *r);
}

template <class S, class C>
void PhysicsSystem::add_collider_to(S& side, C& c) {
  c.record_ = nullptr;
  // Renewed each time a collider looks for an owner again, so one that ends up alone is ordered by
  // its latest join, not its first.
  c.joined_ = next_join_++;
  side.pending.push_back(&c);
  needs_flush_ = true;
}

template <class S, class C>
void PhysicsSystem::remove_collider_from(S& side, C& c) {
  // Without a record the collider is still pending; leaving it there would make the next flush
  // follow a pointer to a removed component.
  if (!c.record_) {
    std::erase(side.pending, &c);
    return;
  }
  auto& r = *c.record_;
  c.record_ = nullptr;
  std::erase(r.colliders, &c);
  // A record without a rigidbody exists only for its collider, while one with a rigidbody stays
  // even when its list is empty.
  if (!r.rigidbody && r.colliders.empty()) {
    drop_record(side, r);
    return;
  }
  // index_ must equal the place in the list, because the worlds report a collider by index and
  // collider_of looks it up there. Removing 1 from 0, 1, 2 turns 2 into 1.
  for (std::size_t i = 0; i < r.colliders.size(); ++i) r.colliders[i]->index_ = static_cast<int>(i);
  mark_dirty_in(side, r);
}

template <class S>
void PhysicsSystem::drop_record(S& side, typename S::Record& r) {
  // A record dropped before its first build has no body to remove. Its key may still be in the
  // dirty list, and r must not be used after the recycle.
  if (r.body.valid()) side.world.remove_body(r.body);
  side.records.recycle(r.key);
}

void PhysicsSystem::add_rigidbody(Rigidbody& rb) { add_rigidbody_to(s3_, rb); }
void PhysicsSystem::add_rigidbody(Rigidbody2D& rb) { add_rigidbody_to(s2_, rb); }
void PhysicsSystem::remove_rigidbody(Rigidbody& rb) { remove_rigidbody_from(s3_, rb); }
void PhysicsSystem::remove_rigidbody(Rigidbody2D& rb) { remove_rigidbody_from(s2_, rb); }
void PhysicsSystem::add_collider(Collider& c) { add_collider_to(s3_, c); }
void PhysicsSystem::add_collider(Collider2D& c) { add_collider_to(s2_, c); }
void PhysicsSystem::remove_collider(Collider& c) { remove_collider_from(s3_, c); }
void PhysicsSystem::remove_collider(Collider2D& c) { remove_collider_from(s2_, c); }
void PhysicsSystem::mark_dirty(Record3D& r) { mark_dirty_in(s3_, r); }
void PhysicsSystem::mark_dirty(Record2D& r) { mark_dirty_in(s2_, r); }

// --- building bodies ------------------------------------------------------------

void PhysicsSystem::flush_now() {
  // Owners are found once every collider of the change is attached, parents and children alike.
  for (Collider* c : s3_.pending) resolve(s3_, *c);
  s3_.pending.clear();
  for (Collider2D* c : s2_.pending) resolve(s2_, *c);
  s2_.pending.clear();
  // Resolving marks the records that gain colliders, so building has to come after it.
  build_dirty(s3_);
  build_dirty(s2_);
  needs_flush_ = false;  // building never asks for more
}

// Bodies built together are built in the order their components joined (the order objects were
// created, at a load), which orders the touches they report.
template <class S>
void PhysicsSystem::build_dirty(S& side) {
  // Drops keys whose record is gone or already clean, so the sort and the build below can use
  // every lookup without a null check.
  std::erase_if(side.dirty, [&](BodyId key) {
    auto* r = side.records.get(key);
    return !r || !r->dirty;
  });
  std::sort(side.dirty.begin(), side.dirty.end(),
            [&](BodyId a, BodyId b) { return side.records.get(a)->order < side.records.get(b)->order; });
  for (BodyId key : side.dirty) build(*side.records.get(key));
  side.dirty.clear();
}

// Finds the owner of a pending collider, starting at its own object, so a rigidbody there wins
// over one on a parent.
template <class S, class C>
void PhysicsSystem::resolve(S& side, C& c) {
  using Record = typename S::Record;
  using RigidbodyT = std::remove_pointer_t<decltype(Record::rigidbody)>;
  for (Object* o = &c.object(); o; o = o->parent()) {
    auto* rb = o->template get<RigidbodyT>();
    // A rigidbody without a record is inert or not registered, and the search goes on above it.
    if (rb && rb->record_) {
      Record& r = *rb->record_;
      c.record_ = &r;
      // Taken before the push, so the first collider gets 0 and index_ matches its place in the
      // list.
      c.index_ = static_cast<int>(r.colliders.size());
      r.colliders.push_back(&c);
      mark_dirty_in(side, r);
      return;
    }
  }
  // No rigidbody up the chain: the collider gets a record of its own, placed by its own object and
  // ordered by when it joined.
  BodyId key = side.records.insert(side.records.spare());
  Record& r = *side.records.get(key);
  r.key = key;
  r.order = c.joined_;
  r.frame = &c.object();
  r.colliders.push_back(&c);
  c.record_ = &r;
  c.index_ = 0;
  mark_dirty_in(side, r);
}

// --- the step -------------------------------------------------------------------

void PhysicsSystem::physics_step(Engine& engine, float dt) {
  flush();
  // Moves and forces from code must reach the worlds before they advance, and only after the flush
  // do the records have bodies to receive them.
  sync_in3d();
  sync_in2d();
  s3_.world.step(dt);
  s2_.world.step(dt);
  // Poses go back before touches are delivered, so handlers see the objects where this step left
  // them.
  write_back3d(engine.time().step_count);
  write_back2d(engine.time().step_count);
  collect_touches();
  deliver(engine);
}

void PhysicsSystem::sync_in3d() {
  s3_.records.for_each([this](Record3D& r) {
    if (r.rigidbody) {
      Vec3& f = r.rigidbody->force_;
      // The force is cleared even when the body is disabled, so it does not pile up and act all at
      // once when the body is enabled again.
      if (!(f == Vec3{})) {
        if (r.enabled) s3_.world.add_force(r.body, f);
        f = {};
      }
    }
    if (!r.enabled) return;
    Vec3 p = r.frame->position();
    Quat q = r.frame->rotation();
    // Exact comparison: writing the same pose again is not a move, while any difference from the
    // last exchanged pose teleports the body.
    if (p == r.synced_position && q == r.synced_rotation) return;
    if (!finite(p) || !finite(q)) return;  // the body stays where it was
    r.synced_position = p;
    r.synced_rotation = q;
    s3_.world.set_transform(r.body, p, q);
  });
}

void PhysicsSystem::sync_in2d() {
  s2_.records.for_each([this](Record2D& r) {
    if (r.rigidbody) {
      Vec2& f = r.rigidbody->force_;
      // The overlap queries run this as well, so a force may be handed over before the step;
      // clearing it keeps the step from adding it again.
      if (!(f == Vec2{})) {
        if (r.enabled) s2_.world.add_force(r.body, f);
        f = {};
      }
    }
    if (!r.enabled) return;
    Vec3 p = r.frame->position();
    Quat q = r.frame->rotation();
    if (!finite(p) || !finite(q)) return;
    // An unmoved frame does not end the work here as it does in sync_in3d, because a child
    // collider may have moved inside a body that stayed put.
    if (!(p == r.synced_position && q == r.synced_rotation)) {
      r.synced_position = p;
      r.synced_rotation = q;
      r.synced_angle = z_angle(q);
      s2_.world.set_transform(r.body, {p.x, p.y}, r.synced_angle);
    }
    place_child_colliders(r);
  });
}

// A collider on a child object whose object code moved or turned inside the body takes its
// new place before the step.
void PhysicsSystem::place_child_colliders(Record2D& r) {
  const Vec3 p = r.synced_position;
  const Quat to_body = r.synced_rotation.conjugate();
  for (Collider2D* c : r.colliders) {
    const Object& o = c->object();
    // A collider on the frame object itself moves with the body and cannot shift inside it.
    if (&o == r.frame) continue;
    // The child's pose as seen from the body, which stays the same when both move together. For a
    // body at (10, 0) turned 90 degrees about z and a child at (10, 2), the offset (0, 2) turns
    // back to (2, 0).
    const Vec3 at = to_body * (o.position() - p);
    const Quat turn = to_body * o.rotation();
    if (at == c->placed_position_ && turn == c->placed_rotation_) continue;
    c->placed_position_ = at;
    c->placed_rotation_ = turn;
    Collider2D::Placement place{o.position(), o.rotation(), o.lossy_scale(), {p.x, p.y}, r.synced_angle};
    ColliderDesc2D desc;
    c->describe(desc, place);
    // index_ names the right shape only because the callers of sync_in2d flush first.
    s2_.world.set_collider_shape(r.body, c->index_, desc);
  }
}

void PhysicsSystem::write_back3d(uint64_t step) {
  s3_.records.for_each([this, step](Record3D& r) {
    // Bodies that do not move and disabled ones leave their objects' poses alone.
    if (!r.moves || !r.enabled) return;
    Pose3D pose = s3_.world.transform(r.body);
    Object& o = *r.frame;
    // Saved before the synced pose is overwritten, since note_step_motion needs both ends of the
    // step.
    const Vec3 from_p = r.synced_position;
    const Quat from_r = r.synced_rotation;
    o.set_position(pose.position);
    o.set_rotation(pose.rotation);
    // Read back from the object instead of copied from pose: if the object returns a slightly
    // different value, the next sync would otherwise take the difference for a move by code.
    r.synced_position = o.position();
    r.synced_rotation = o.rotation();
    o.note_step_motion({from_p, from_r, r.synced_position, r.synced_rotation, step});
  });
}

void PhysicsSystem::write_back2d(uint64_t step) {
  s2_.records.for_each([this, step](Record2D& r) {
    if (!r.moves || !r.enabled) return;
    Pose2D pose = s2_.world.transform(r.body);
    Object& o = *r.frame;
    const Vec3 from_p = r.synced_position;
    const Quat from_r = r.synced_rotation;
    // The 2D world has no z, so the object keeps the one it had.
    o.set_position({pose.position.x, pose.position.y, r.synced_position.z});
    // Turn about z by what the body turned, so any tilt of the object about x and y stays.
    if (pose.angle != r.synced_angle)
      o.set_rotation(Quat::axis_angle({0, 0, 1}, pose.angle - r.synced_angle) * r.synced_rotation);
    // Keeps the world's own angle, so the next turn is the difference of two body angles: from 10
    // to 25 turns the object by 15.
    r.synced_angle = pose.angle;
    r.synced_position = o.position();
    r.synced_rotation = o.rotation();
    o.note_step_motion({from_p, from_r, r.synced_position, r.synced_rotation, step});
  });
}

// --- touches ----------------------------------------------------------------------

template <class S>
Component* PhysicsSystem::collider_of(const S& side, std::uint64_t user_id, int index) {
  // The user id unpacks to a record key. A record that is gone or an index outside its list gives
  // null, and the callers then leave the event or hit out.
  const auto* r = side.records.get(unpack_key(user_id));
  if (!r || index < 0 || index >= static_cast<int>(r->colliders.size())) return nullptr;
  return r->colliders[static_cast<std::size_t>(index)];
}

void PhysicsSystem::collect_touches() {
  touches_.clear();
  // One pass per kind over the same events puts contacts of both worlds ahead of triggers of
  // either, without a sort.
  for (ContactKind kind : {ContactKind::Contact, ContactKind::Trigger}) {
    bool trigger = kind == ContactKind::Trigger;
    for (const ContactEvent& e : s3_.world.events()) {
      if (e.kind != kind) continue;
      Component* a = collider_of(s3_, e.user_a, e.collider_a);
      Component* b = collider_of(s3_, e.user_b, e.collider_b);
      if (a && b) touches_.push_back({a, b, e.point, e.normal, e.relative_velocity, trigger});
    }
    for (const ContactEvent2D& e : s2_.world.events()) {
      if (e.kind != kind) continue;
      Component* a = collider_of(s2_, e.user_a, e.collider_a);
      Component* b = collider_of(s2_, e.user_b, e.collider_b);
      if (a && b)
        touches_.push_back({a, b, {e.point.x, e.point.y, 0}, {e.normal.x, e.normal.y, 0},
                            {e.relative_velocity.x, e.relative_velocity.y, 0}, trigger});
    }
  }
}

void PhysicsSystem::deliver(Engine& engine) {
  if (touches_.empty()) return;
  Scene& scene = engine.scene();
  // Handlers may change components (never free them before the end of the frame); the touches
  // were resolved before the first handler runs.
  for (std::size_t i = 0; i < touches_.size(); ++i) {
    // A copy, so the values used for the second delivery do not depend on what the first handler
    // did.
    const Touch t = touches_[i];
    Object& a = t.collider_a->object();
    Object& b = t.collider_b->object();
    // Each side gets the normal pointing into itself and the other's velocity relative to its own.
    // With A moving at 3 and B at 1 along x, the touch holds 2; A is told -2 and B is told 2.
    Contact to_a{&b, t.collider_b, t.collider_a, t.point, -t.normal, -t.relative_velocity};
    Contact to_b{&a, t.collider_a, t.collider_b, t.point, t.normal, t.relative_velocity};
    scene.deliver_contact(a, to_a, t.trigger);
    scene.deliver_contact(b, to_b, t.trigger);
  }
}

// --- queries ----------------------------------------------------------------------

std::vector<OverlapHit2D> PhysicsSystem::resolve_hits(const std::vector<QueryHit2D>& found) {
  std::vector<OverlapHit2D> hits;
  for (const QueryHit2D& h : found)
    if (Component* c = collider_of(s2_, h.user_id, h.collider)) hits.push_back({&c->object(), c, h.is_sensor});
  // Solid colliders first; the world's order within each group.
  std::stable_partition(hits.begin(), hits.end(), [](const OverlapHit2D& h) { return !h.trigger; });
  return hits;
}

std::vector<OverlapHit2D> PhysicsSystem::overlap_point2d(Vec2 point, bool hit_triggers) {
  flush();
  // Brings bodies to where code has put their objects, so the query does not have to wait for a
  // step.
  sync_in2d();
  return resolve_hits(s2_.world.query_point(point, hit_triggers));
}

std::vector<OverlapHit2D> PhysicsSystem::overlap_circle2d(Vec2 centre, float radius, bool hit_triggers) {
  flush();
  sync_in2d();
  return resolve_hits(s2_.world.query_circle(centre, radius, hit_triggers));
}

std::optional<RaycastHit> PhysicsSystem::raycast(Vec3 origin, Vec3 direction, float max_distance,
                                                 bool hit_triggers) {
  flush();
  auto hit = s3_.world.raycast(origin, direction, max_distance, hit_triggers);
  if (!hit) return std::nullopt;
  Component* c = collider_of(s3_, hit->user_id, hit->collider);
  // A hit that no longer leads to a component is reported as a miss.
  if (!c) return std::nullopt;
  return RaycastHit{&c->object(), c, hit->point, hit->normal, hit->distance};
}

}  // namespace bb
